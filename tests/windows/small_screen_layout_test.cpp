// SPDX-License-Identifier: GPL-3.0-or-later
// The views on a small screen (an offscreen screen of 1024×768), where no
// view fits beside the main window: in either language and whichever view
// opens first, neither view stands over the result lists or the other view,
// and neither is narrower than its texts.
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QListView>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "fixed_screen.h"
#include "language.h"
#include "window_session.h"

namespace {

constexpr QSize kScreen{1024, 768};

// A widget's rectangle on the screen.
QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// What the user sees of a view: its frame when it is a window of its own,
// its own rectangle when docked into the main window.
QRect Seen(const QDockWidget* view) { return view->isWindow() ? view->frameGeometry() : OnScreen(view); }

}  // namespace

class SmallScreenLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup() { UseLanguage("en"); }
  void viewsStayClearOfTheListsAndEachOther_data();
  void viewsStayClearOfTheListsAndEachOther();
};

void SmallScreenLayoutTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setQuitOnLastWindowClosed(false);
  QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

void SmallScreenLayoutTest::viewsStayClearOfTheListsAndEachOther_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("statisticsFirst");
  for (const char* language : {"en", "ru"})
    for (const bool statisticsFirst : {false, true})
      QTest::addRow("%s, %s first", language, statisticsFirst ? "statistics" : "result")
          << QString(language) << statisticsFirst;
}

void SmallScreenLayoutTest::viewsStayClearOfTheListsAndEachOther() {
  QFETCH(QString, language);
  QFETCH(bool, statisticsFirst);
  UseLanguage(language);
  WindowSession s(3);
  s.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
  auto* stats = s.find<QDockWidget>("StatisticsView");
  auto* result = s.find<QDockWidget>("ResultView");
  QList<QDockWidget*> order{result, stats};
  if (statisticsFirst) std::swap(order[0], order[1]);
  for (QDockWidget* view : order) {
    view->toggleViewAction()->trigger();
    QTRY_VERIFY(view->isVisible());
    // Placed once the window system has shown it.
    QTest::qWait(50);
    QApplication::processEvents();
  }
  const QRect free = s.window().screen()->availableGeometry();
  for (const char* list : {"ListBox1", "ListBox2"}) {
    const QRect lists = OnScreen(s.find<QListView>(list));
    for (QDockWidget* view : order)
      QVERIFY2(!Seen(view).intersects(lists), qPrintable(QString("%1 over %2").arg(view->objectName(), list)));
  }
  QVERIFY2(!Seen(stats).intersects(Seen(result)), "the views over each other");
  // The main window stays on the screen, as does the view opened last, which
  // has the focus (a view that shares its place with it is a tab behind it).
  QVERIFY(free.contains(s.window().frameGeometry()));
  QDockWidget* last = order.back();
  QVERIFY(free.contains(Seen(last)));
  QTRY_VERIFY_WITH_TIMEOUT(last->isAncestorOf(QApplication::focusWidget()), 2000);
  auto* tabs = stats->findChild<QTabBar*>();
  QVERIFY2(tabs->width() >= tabs->sizeHint().width(),
           qPrintable(QString("tabs %1 of %2").arg(tabs->width()).arg(tabs->sizeHint().width())));
}

int main(int argc, char* argv[]) { return RunOnScreen<SmallScreenLayoutTest>(kScreen, argc, argv); }

#include "small_screen_layout_test.moc"
