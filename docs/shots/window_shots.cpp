// SPDX-License-Identifier: GPL-3.0-or-later
// Takes every picture of the user guide from the program's own windows,
// created as the program creates them, in a scratch folder so that no
// settings or logs of the caller are touched: the main window after a short
// Run, the statistics view beside it, the result view, the filter settings,
// the hex table, the Options pages, the About box, the progress window and
// the break confirmation. Runs are driven by seed and result count, so the
// pictures change only when the program does.
//
//   scripts/shots.sh    (builds this tool and runs it on a 1600×1000 screen)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <initializer_list>

#include "about_box.h"
#include "break_confirmation.h"
#include "card_grid.h"
#include "engine.h"
#include "filter_dialog.h"
#include "forms.h"
#include "hex_table.h"
#include "main_window.h"
#include "options_dialog.h"
#include "progress_window.h"
#include "qt_text.h"
#include "result_view.h"
#include "statistics_view.h"

namespace {

bool Write(const QImage& image, const QString& path) {
  const bool saved = image.save(path);
  std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "cannot write", qPrintable(path));
  return saved;
}

void Settle() { QTest::qWait(300); }  // let the windows be laid out and painted

bool Save(QWidget* window, const QString& path) {
  window->show();
  Settle();
  return Write(window->grab().toImage(), path);
}

// The windows as they stand on the screen, side by side as the user sees
// them, on a plain ground.
bool SaveTogether(std::initializer_list<QWidget*> windows, const QString& path) {
  Settle();
  QRect whole;
  for (QWidget* w : windows) whole |= w->frameGeometry();
  QImage image(whole.size(), QImage::Format_RGB32);
  image.fill(QColor(0x50, 0x58, 0x60));
  QPainter painter(&image);
  for (QWidget* w : windows) painter.drawPixmap(w->geometry().topLeft() - whole.topLeft(), w->grab());
  painter.end();
  return Write(image, path);
}

// Side by side: two pictures of one window.
bool SaveSideBySide(const QPixmap& left, const QPixmap& right, const QString& path) {
  QImage image(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, left);
  painter.drawPixmap(left.width(), 0, right);
  painter.end();
  return Write(image, path);
}

struct Shots {
  qz::Engine& e;
  Forms& forms;
  MainWindow& main() { return *forms.mainWindow; }

  void Press(const char* utf8Caption) {
    const int index = qz::FindKeyByCaption(e.grid, FromQ(QString::fromUtf8(utf8Caption)));
    if (auto* key = main().findChild<QPushButton*>(QString("CardKey%1").arg(index))) key->click();
  }
  void Task(std::initializer_list<const char*> captions) {
    main().findChild<QPushButton*>("BtClearTask")->click();
    for (const char* caption : captions) Press(caption);
  }
  // A Run of seed `seed` until `done` says so, asked after every tick: the
  // engine draws one tick per call on one thread, so the Run stops after the
  // same tick each time and the pictures show the same results.
  bool Run(uint64_t seed, const std::function<bool()>& done) {
    main().findChild<QPushButton*>("BtClearResults")->click();
    main().UseSeed(seed);
    QPushButton* run = main().findChild<QPushButton*>("BtRun");
    // An event loop of its own, left at the end of the tick that reaches the
    // count, before the window's timer can start another.
    QEventLoop loop;
    const QMetaObject::Connection after = QObject::connect(&main(), &MainWindow::engineFree, &loop, [&] {
      if (done()) loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    run->click();
    loop.exec();
    QObject::disconnect(after);
    const bool reached = done();
    run->click();
    std::fprintf(stderr, "Run of seed %llu: %s, %lld results\n", qulonglong(seed), reached ? "done" : "timed out",
                 qlonglong(e.run.RN));
    main().FlushDisplay();
    return reached;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qzc-window-shots DIR\n");
    return 2;
  }
  const QDir out(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  QDir::setCurrent(scratch.path());

  qz::Engine engine;
  Forms forms = CreateForms(engine);
  Shots shots{engine, forms};
  MainWindow& main = *forms.mainWindow;
  main.show();
  main.activateWindow();
  bool ok = true;

  // The main window after a short Run.
  shots.Task({"6п", "**", "Т?", "?ч", "**", "7к"});
  ok = shots.Run(20240611, [&] { return engine.run.RN >= 60; }) && ok;
  ok = Save(&main, out.filePath("main-window.png")) && ok;

  // The result view beside it, the newest result's fold shown after its
  // ninth removal (SetStep counts from 0).
  auto* resultView = main.findChild<ResultView*>("ResultView");
  resultView->toggleViewAction()->trigger();
  auto* all = main.findChild<QListView*>("ListBox1");
  all->setCurrentIndex(all->model()->index(0, 0));
  Settle();
  resultView->SetStep(7);
  ok = Save(resultView, out.filePath("result-view.png")) && ok;
  resultView->toggleViewAction()->trigger();

  // The statistics view beside the main window, after a Run of 30,000
  // results with the L(F) limit 15 and line 3 to be balanced.
  engine.settings.transitFilterOn = 1;
  engine.settings.transitLimit = 15;
  engine.settings.hexBalanceFilterOn = 1;
  engine.settings.hexBalanceLines[2] = 1;
  main.RefreshSummary();
  shots.Task({"Тп", "**", "6ч"});
  auto* stats = main.findChild<StatisticsView*>("StatisticsView");
  stats->toggleViewAction()->trigger();
  // (The lists are emptied at RN > 5000; the statistics go on.)
  ok = shots.Run(1733061977, [&] { return stats->stats().results >= 30000; }) && ok;
  stats->Refresh();
  auto* pages = stats->findChild<QTabWidget*>("StatsTabs");
  pages->setCurrentIndex(1);
  ok = SaveTogether({&main, stats}, out.filePath("statistics-view.png")) && ok;
  pages->setCurrentIndex(2);
  ok = Save(stats, out.filePath("statistics-hexagrams.png")) && ok;
  pages->setCurrentIndex(3);
  Settle();
  const QPixmap staticPage = stats->grab();
  pages->setCurrentIndex(4);
  Settle();
  ok = SaveSideBySide(staticPage, stats->grab(), out.filePath("statistics-static-rejections.png")) && ok;
  stats->toggleViewAction()->trigger();

  ok = Save(forms.filterDialog, out.filePath("filter-dialog.png")) && ok;
  forms.filterDialog->hide();
  ok = Save(forms.hexTable, out.filePath("hex-table.png")) && ok;
  forms.hexTable->hide();
  auto* optionPages = forms.optionsDialog->findChild<QTabWidget*>();
  for (const auto& [page, name] : {std::pair{0, "options-ranks.png"}, std::pair{1, "options-lines.png"}}) {
    if (optionPages) optionPages->setCurrentIndex(page);
    ok = Save(forms.optionsDialog, out.filePath(name)) && ok;
  }
  forms.optionsDialog->hide();

  ok = Save(forms.aboutBox, out.filePath("about-box.png")) && ok;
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
