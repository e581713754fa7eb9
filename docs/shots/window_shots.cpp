// Takes pictures of the program's small windows for the user guide: the About
// box, the progress window of the variants build and the break confirmation.
// The windows are the program's own, created as the program creates them, in
// a scratch folder so that no settings or logs of the caller are touched.
//
//   ninja qzc-window-shots && xvfb-run -a build/docs/qzc-window-shots docs
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "about_box.h"
#include "break_confirmation.h"
#include "engine.h"
#include "forms.h"
#include "main_window.h"
#include "progress_window.h"

namespace {

bool Save(QWidget* window, const QString& path) {
  window->show();
  QTest::qWait(300);  // let the window be laid out and painted
  const bool saved = window->grab().save(path);
  std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "cannot write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qzc-window-shots DIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;

  qz::Engine engine;
  engine.paths = qz::Paths::In(scratch.path().toStdString());
  Forms forms = CreateForms(engine);
  forms.mainWindow->show();

  bool ok = Save(forms.aboutBox, out.filePath("about-box.png"));
  forms.aboutBox->hide();

  // A build of the 36 placements of «** 6п **», part of the way through.
  forms.progressWindow->Start(0, 35);
  forms.progressWindow->Move(13);
  ok = Save(forms.progressWindow, out.filePath("progress-window.png")) && ok;

  ok = Save(forms.breakConfirmation, out.filePath("break-confirmation.png")) && ok;
  forms.breakConfirmation->hide();
  forms.progressWindow->Finish();
  return ok ? 0 : 1;
}
