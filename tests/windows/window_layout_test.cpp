// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and its views laid out on a desktop-sized screen (an
// offscreen screen of 1600×1000): the opening size shows several results per
// list, the statistics and the result view open beside the main window
// without squeezing its controls, and size and place are kept between
// sessions.
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "card_grid.h"
#include "dock_placement.h"
#include "fixed_screen.h"
#include "language.h"
#include "qt_text.h"
#include "result_view.h"
#include "statistics_view.h"
#include "window_session.h"

namespace {

constexpr QSize kScreen{1600, 1000};

struct Session : WindowSession {
  Session() : WindowSession(11) {}
  StatisticsView* stats() { return find<StatisticsView>("StatisticsView"); }
  ResultView* result() { return find<ResultView>("ResultView"); }
  void runFor(int64_t results) {
    const int index = qz::FindKeyByCaption(e().grid, FromQ(QString::fromUtf8("**")));
    QTest::mouseClick(button(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
    QTest::mouseClick(button("BtRun"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(e().run.RN >= results, 20000);
    QVERIFY(stop());
    window().FlushDisplay();
  }
  QRect GlobalRect(const char* name) {
    auto* w = find<QWidget>(name);
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  }
};

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup() { UseLanguage("en"); }
  void opensAtASizeThatShowsSeveralResults();
  void openingSizeFitsTheScreen();
  void viewsOpenBesideTheMainWindow_data();
  void viewsOpenBesideTheMainWindow();
  void placementBesideTheMainWindow();
  void sizeAndPlaceAreKeptBetweenSessions();
  void aViewOpensClearOfTheOtherView();
  void anOpenedViewTakesTheFocus();
  void theViewsShareTheColumnBesideTheMainWindow();
  void theTaskIsKeptPerFolder();
  void theStatusLineIsWholeBesideTheDatabase();
};

void WindowLayoutTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  // The settings of this process alone: other runs of the test on the same
  // account would otherwise clear them meanwhile.
  QCoreApplication::setApplicationName(QString("window_layout_test-%1").arg(QCoreApplication::applicationPid()));
  QApplication::setQuitOnLastWindowClosed(false);
  QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

// Each list shows three results of five lines at least, and a whole chain
// line across.
void WindowLayoutTest::opensAtASizeThatShowsSeveralResults() {
  Session s;
  QCOMPARE(s.window().size(), QSize(860, 800));
  s.runFor(20);
  for (const char* name : {"ListBox1", "ListBox2"}) {
    auto* list = s.find<QListView>(name);
    QVERIFY(list->model()->rowCount() > 40);
    const int lines = list->viewport()->height() / list->sizeHintForRow(0);
    QVERIFY2(lines >= 15, qPrintable(QString("%1: %2 lines").arg(name).arg(lines)));
    for (int row = 0; row < 40; ++row) {
      const QString text = list->model()->index(row, 0).data().toString();
      QVERIFY2(list->fontMetrics().horizontalAdvance(text) + 3 <= list->viewport()->width(), qPrintable(text));
    }
  }
}

void WindowLayoutTest::openingSizeFitsTheScreen() {
  const struct {
    QSize available, opening;
  } cases[] = {
      {{1600, 1000}, {860, 800}},
      {{1920, 1080}, {860, 800}},
      {{1024, 700}, {860, 630}},
      {{800, 600}, {760, 540}},
  };
  for (const auto& c : cases) QCOMPARE(MainWindow::OpeningSize(c.available), c.opening);
}

// The statistics and the result view are windows of their own beside the
// main window: its size and its controls stay as they were, and the result
// view leaves the result lists in sight, in either language: the Russian
// texts are longer, and a view too wide for the room beside the main window
// would dock under the lists instead.
void WindowLayoutTest::viewsOpenBesideTheMainWindow_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("en") << QString("en");
  QTest::newRow("ru") << QString("ru");
}

void WindowLayoutTest::viewsOpenBesideTheMainWindow() {
  QFETCH(QString, language);
  UseLanguage(language);
  Session s;
  s.runFor(3);
  const QSize mainSize = s.window().size();
  const int taskWidth = s.find<QLineEdit>("Edit1")->width();
  const int summaryHeight = s.find<QListWidget>("ListBox3")->height();
  const QRect free = s.window().screen()->availableGeometry();

  s.stats()->toggleViewAction()->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(s.stats()->isVisible(), 30000);
  QTRY_VERIFY_WITH_TIMEOUT(!s.stats()->frameGeometry().intersects(s.window().frameGeometry()), 30000);
  QVERIFY(s.stats()->isFloating());
  QVERIFY(free.contains(s.stats()->frameGeometry()));
  QApplication::processEvents();
  QCOMPARE(s.window().size(), mainSize);
  QCOMPARE(s.find<QLineEdit>("Edit1")->width(), taskWidth);
  QCOMPARE(s.find<QListWidget>("ListBox3")->height(), summaryHeight);
  s.stats()->toggleViewAction()->trigger();

  // A result drawn: its caption is the longest the head of the view shows.
  auto* all = s.find<QListView>("ListBox1");
  all->setCurrentIndex(all->model()->index(0, 0));
  s.find<QAction>("ResultView1")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(s.result()->isVisible(), 30000);
  QTRY_VERIFY_WITH_TIMEOUT(s.result()->HasPicture(), 30000);
  // The view is placed once its picture is drawn, on a loaded machine late:
  // beside the main window where it fits, else docked under the lists (a
  // font a little wider than this one's leaves the Russian view no room).
  // Either way never over the lists.
  const auto viewOnScreen = [&] {
    return s.result()->isFloating() ? s.result()->frameGeometry()
                                    : QRect(s.result()->mapToGlobal(QPoint(0, 0)), s.result()->size());
  };
  QTRY_VERIFY_WITH_TIMEOUT(!viewOnScreen().intersects(s.GlobalRect("GroupBox6")), 30000);
  if (language == "en" || s.result()->isFloating()) {
    QVERIFY(s.result()->isFloating());
    QVERIFY(!s.result()->frameGeometry().intersects(s.window().frameGeometry()));
    QVERIFY(free.contains(s.result()->frameGeometry()));
  }
  QCOMPARE(s.window().size(), mainSize);
}

void WindowLayoutTest::placementBesideTheMainWindow() {
  const QRect free(0, 0, 1600, 1000);
  const struct {
    QRect main;
    QSize view;
    QRect placedView, placedMain;
  } cases[] = {
      // Room on the right.
      {{100, 100, 600, 500}, {700, 600}, {700, 100, 700, 600}, {100, 100, 600, 500}},
      // Room on the left only.
      {{900, 100, 600, 500}, {700, 600}, {200, 100, 700, 600}, {900, 100, 600, 500}},
      // Room on neither side: the main window goes to the left edge, the view
      // takes the rest.
      {{370, 100, 860, 800}, {1040, 660}, {860, 100, 740, 660}, {0, 100, 860, 800}},
      // Never narrower than its minimum, and on the screen, over the main
      // window when it leaves no room.
      {{0, 0, 1400, 800}, {700, 600}, {1200, 0, 400, 600}, {0, 0, 1400, 800}},
      // Taller than the screen: as tall as the screen; low: raised into it.
      {{0, 0, 600, 500}, {700, 1200}, {600, 0, 700, 1000}, {0, 0, 600, 500}},
      {{100, 700, 600, 280}, {700, 600}, {700, 400, 700, 600}, {100, 700, 600, 280}},
  };
  for (const auto& c : cases) {
    const BesidePlacement p = PlaceBeside(c.main, c.view, free, 400);
    QCOMPARE(p.view, c.placedView);
    QCOMPARE(p.main, c.placedMain);
  }
}

// The main window's size and place, and where the views stand, come back in
// the next session; the program's own settings file is not where they are kept.
void WindowLayoutTest::sizeAndPlaceAreKeptBetweenSessions() {
  QCoreApplication::setOrganizationName("qzc-window-layout-test");
  QSettings().clear();
  QRect mainPlace, statsPlace;
  {
    Session s;
    s.window().setGeometry(40, 60, 700, 640);
    QTRY_COMPARE(s.window().geometry(), QRect(40, 60, 700, 640));
    s.stats()->toggleViewAction()->trigger();
    QTRY_VERIFY(s.stats()->isVisible());
    QTRY_VERIFY(!s.stats()->frameGeometry().intersects(s.window().frameGeometry()));
    mainPlace = s.window().geometry();
    statsPlace = s.stats()->geometry();
    QVERIFY(s.window().close());
    QFile config(s.dir.filePath("qzc.cfg"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QVERIFY(!config.readAll().contains("MainWindow"));
  }
  QCOMPARE(mainPlace.size(), QSize(700, 640));
  {
    Session s;
    QTRY_COMPARE(s.window().geometry(), mainPlace);
    QTRY_VERIFY(s.stats()->isVisible());
    QVERIFY(s.stats()->isFloating());
    QCOMPARE(s.stats()->geometry(), statsPlace);
    QVERIFY(s.window().close());
  }
  QSettings().clear();
  QCoreApplication::setOrganizationName(QString());
}

// A view opening while the other is shown goes beside the main window or
// beside the other view, whole where it fits, else narrowed to its minimum,
// and never over either of them.
void WindowLayoutTest::aViewOpensClearOfTheOtherView() {
  const QRect free(0, 0, 2560, 1440);
  const QRect main(0, 100, 860, 800);
  const struct {
    QRect other;
    QSize view;
    QRect placed;
  } cases[] = {
      // The other view on the right of the main window: beside it, whole.
      {{860, 100, 680, 600}, {800, 660}, {1540, 100, 800, 660}},
      // No room for the whole width: narrowed to the room there is.
      {{860, 100, 680, 600}, {1040, 660}, {1540, 100, 1020, 660}},
      // The other view far right: the room between them.
      {{1800, 100, 700, 600}, {900, 600}, {860, 100, 900, 600}},
  };
  for (const auto& c : cases) {
    const BesidePlacement p = PlaceBeside(main, c.view, free, 700, {c.other});
    QCOMPARE(p.view, c.placed);
    QCOMPARE(p.main, main);
    QVERIFY(!p.view.intersects(c.other) && !p.view.intersects(main) && free.contains(p.view));
  }
  // Both views opened on a wide screen's session: clear of each other and
  // of the main window.
  Session s;
  s.window().move(0, 0);
  s.stats()->toggleViewAction()->trigger();
  QTRY_VERIFY(s.stats()->isVisible());
  QTRY_VERIFY(!s.stats()->frameGeometry().intersects(s.window().frameGeometry()));
  QVERIFY(s.stats()->width() >= s.stats()->findChild<QTabBar*>()->sizeHint().width());
}

// The result view open beside the main window, the statistics view opened
// next shares its column, below it: high enough that its charts and buttons
// are shown whole, without scrolling.
void WindowLayoutTest::theViewsShareTheColumnBesideTheMainWindow() {
  Session s;
  s.window().move(0, 0);
  s.find<QAction>("ResultView1")->trigger();
  QTRY_VERIFY(s.result()->isVisible());
  QTRY_VERIFY(!s.result()->frameGeometry().intersects(s.window().frameGeometry()));
  s.stats()->toggleViewAction()->trigger();
  QTRY_VERIFY(s.stats()->isVisible());
  QTRY_VERIFY(!s.stats()->frameGeometry().intersects(s.result()->frameGeometry()));
  QTRY_VERIFY(!s.stats()->frameGeometry().intersects(s.window().frameGeometry()));
  auto* scroll = s.stats()->findChild<QScrollArea*>();
  QVERIFY(scroll);
  QTRY_COMPARE(scroll->widget()->height(), scroll->viewport()->height());
  QVERIFY(!scroll->verticalScrollBar()->isVisible());
  QVERIFY(scroll->viewport()->rect().contains(
      QRect(s.stats()->findChild<QWidget*>("ExportCsv")->mapTo(scroll->viewport(), QPoint(0, 0)),
            s.stats()->findChild<QWidget*>("ExportCsv")->size())));
}

// Opened from the View menu, a view has the focus: its keys work at once.
void WindowLayoutTest::anOpenedViewTakesTheFocus() {
  Session s;
  s.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
  s.stats()->toggleViewAction()->trigger();
  QTRY_VERIFY(s.stats()->isAncestorOf(QApplication::focusWidget()));
  auto* tabs = s.stats()->findChild<QTabWidget*>();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
  QCOMPARE(tabs->currentIndex(), 2);
  s.stats()->toggleViewAction()->trigger();
  s.find<QAction>("ResultView1")->trigger();
  QTRY_VERIFY(s.result()->isAncestorOf(QApplication::focusWidget()));
}

// The task of the last session comes back in the folder it was made in, and
// only there.
void WindowLayoutTest::theTaskIsKeptPerFolder() {
  QCoreApplication::setOrganizationName("qzc-window-layout-test");
  QSettings().clear();
  QTemporaryDir first, second;
  auto press = [](WindowSession& s, const char* caption) {
    const int index = qz::FindKeyByCaption(s.e().grid, FromQ(QString::fromUtf8(caption)));
    QVERIFY(index >= 0);
    QTest::mouseClick(s.button(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
  };
  QString typed;
  {
    WindowSession s(1, {}, first.path());
    for (const char* caption : {"6п", "**", "Тб"}) press(s, caption);
    typed = s.find<QLineEdit>("Edit1")->text();
    QVERIFY(typed.contains(QString::fromUtf8("Тб")));
    QVERIFY(s.window().close());
  }
  {
    WindowSession s(1, {}, second.path());
    QCOMPARE(s.find<QLineEdit>("Edit1")->text().trimmed(), QString());
    press(s, "**");
    QVERIFY(s.window().close());
  }
  {
    WindowSession s(1, {}, first.path());
    QCOMPARE(s.find<QLineEdit>("Edit1")->text(), typed);
    QCOMPARE(ToQ(s.e().task), typed);
    // Cleared, it is forgotten.
    s.button("BtClearTask")->click();
    QVERIFY(s.window().close());
  }
  {
    WindowSession s(1, {}, first.path());
    QCOMPARE(s.find<QLineEdit>("Edit1")->text().trimmed(), QString());
    QVERIFY(s.window().close());
  }
  {
    WindowSession s(1, {}, second.path());
    QCOMPARE(s.find<QLineEdit>("Edit1")->text().trimmed(), QString("**"));
    QVERIFY(s.window().close());
  }
  QSettings().clear();
  QCoreApplication::setOrganizationName(QString());
}

// At the opening size the longest line of a Run (the largest seed, both logs)
// stays whole beside a long database path, which gives way.
void WindowLayoutTest::theStatusLineIsWholeBesideTheDatabase() {
  Session s;
  auto* line = s.find<QLabel>("StatusLine");
  auto* database = s.find<QLabel>("DatabaseLabel");
  line->setText(
      "Running 123:59:59   12,345,678 tries/s   123,456 results/s   results.log 123456.7 MB   "
      "filtered.log 123456.7 MB   seed 18446744073709551615");
  database->setText("Database: /home/somebody/a rather long folder name/and another one/results.sqlite");
  database->show();
  QTRY_VERIFY(database->isVisible());
  QTRY_VERIFY(line->width() >= line->sizeHint().width());
  QVERIFY(database->width() > 0);
  QVERIFY(line->geometry().right() < database->geometry().left());
}

int main(int argc, char* argv[]) { return RunOnScreen<WindowLayoutTest>(kScreen, argc, argv); }

#include "window_layout_test.moc"
