// The program block: the application, the engine, the windows, the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "draw_threads.h"
#include "engine.h"
#include "forms.h"
#include "language.h"
#include "main_window.h"
#include "run_control.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Tied to qzc.desktop (a Wayland compositor finds the menu entry and its
  // icon by this name), and the same icon on every window.
  QGuiApplication::setDesktopFileName("qzc");
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addFile(QString(":/icons/qzc-%1.png").arg(size));
  QApplication::setWindowIcon(icon);
  // Where QSettings keeps what the window remembers (not the qzc.cfg settings).
  QCoreApplication::setOrganizationName("qzc");
  QCoreApplication::setApplicationName("qzc");
  QCommandLineParser parser;
  parser.setApplicationDescription("QZ calculator: card chains that fold down to two cards");
  parser.addHelpOption();
  QCommandLineOption threads("threads", "Threads that draw chains during a Run (default: one per core; 1: one engine)",
                             "N");
  parser.addOption(threads);
  QCommandLineOption seed("seed", "Seed of every Run (default: each Run takes one from the clock)", "S");
  parser.addOption(seed);
  parser.addPositionalArgument("file", "A task file, saved result or log to open, as File > Open would");
  parser.process(app);
  // The windows' language: View > Language's choice, else the system's.
  UseLanguage(SavedLanguage());
  qz::Engine engine;
  if (parser.isSet(threads)) {
    bool number = false;
    const int n = parser.value(threads).toInt(&number);
    if (!number || n < qz::kMinDrawThreads || n > qz::kMaxDrawThreads) {
      std::fprintf(stderr, "qzc: --threads must be a whole number from %d to %d, not %s\n", qz::kMinDrawThreads,
                   qz::kMaxDrawThreads, qPrintable(parser.value(threads)));
      return 2;
    }
    qz::UseDrawThreads(engine, n);
  } else {
    qz::UseDrawThreads(engine, 0);
  }
  std::optional<uint64_t> runSeed;
  if (parser.isSet(seed)) {
    bool number = false;
    const qulonglong s = parser.value(seed).toULongLong(&number);
    if (!number || parser.value(seed).startsWith('-') || parser.value(seed).startsWith('+')) {
      std::fprintf(stderr, "qzc: --seed must be a whole number from 0 to 18446744073709551615, not %s\n",
                   qPrintable(parser.value(seed)));
      return 2;
    }
    runSeed = uint64_t(s);
  }
  Forms forms = CreateForms(engine);
  forms.mainWindow->UseSeed(runSeed);
  forms.mainWindow->show();
  if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
    forms.mainWindow->OpenTaskFile(files.first());
  return QApplication::exec();
}
