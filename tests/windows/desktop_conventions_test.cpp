// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's desktop conventions, offscreen: the card grid used from
// the keyboard, tooltips on every control of every window, the task field
// and the filter summary sized for their contents, and the variants label
// emptied when the task or the deck changes.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <vector>

#include "about_box.h"
#include "card_grid.h"
#include "hex_table.h"
#include "progress_window.h"
#include "qt_text.h"
#include "window_session.h"

namespace {

QPushButton* Key(WindowSession& s, const char* utf8Caption) {
  const int index = qz::FindKeyByCaption(s.e().grid, FromQ(QString::fromUtf8(utf8Caption)));
  if (index < 0) qFatal("no key %s", utf8Caption);
  return s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(index)));
}

QString CaptionOf(const QWidget* widget) {
  const auto* button = qobject_cast<const QPushButton*>(widget);
  return button && button->objectName().startsWith("CardKey") ? button->text() : QString();
}

void Activate(WindowSession& s) {
  s.window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&s.window()));
}

// What the grid and the task show: the task, and the captions of the keys
// that can be pressed.
QStringList GridState(WindowSession& s) {
  QStringList state{s.find<QLineEdit>("Edit1")->text(), s.find<QGroupBox>("GroupBox2")->title()};
  for (int i = 0; i < qz::kGridKeys; ++i) {
    auto* key = s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(i)));
    if (key->isVisible() && key->isEnabled()) state << key->text();
  }
  state << QString(s.button("BtRun")->isEnabled() ? "Run on" : "Run off");
  return state;
}

// The controls a user works with: buttons, boxes, fields, lists, and the
// program's own widgets that answer a click.
bool IsControl(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w)) return false;
  // The inner parts of a combo box or a spin box belong to it.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)) return false;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  const QString name = w->objectName();
  const QString window = w->window()->objectName();
  return name.startsWith("CardLabel") || name.startsWith("TargetCell") || (window == "Form6" && name == "Bevel2") ||
         (name == "PaintBox1" && window != "Form6");
}

}  // namespace

class DesktopConventionsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void theGridIsOneTabStop();
  void aUsedKeyHandsTheFocusToTheNextInReadingOrder();
  void arrowsMoveTheFocusAsTheKeysAreLaidOut();
  void spaceAndEnterPressTheFocusedKeyAsAClickDoes();
  void deleteKeysDeleteTheSelectedTokens();
  void listMenuOpensFromTheKeyboard();
  void focusReturnsToChangeAfterTheFilterDialog();
  void taskDialogsOfferTaskFilesFirst();
  void everyVisibleControlHasATooltip();
  void theTaskFieldGrowsWithTheWindow();
  void theSummaryShowsFiveLines();
  void theVariantsLabelIsEmptiedWhenTheTaskOrTheDeckChanges();
};

// The focus starts on the grid, at its top left key. Tab goes round the
// window once: the grid is one stop in it, before "Change" and the task field.
void DesktopConventionsTest::theGridIsOneTabStop() {
  WindowSession s(1);
  Activate(s);
  QCOMPARE(CaptionOf(QApplication::focusWidget()), QString::fromUtf8("6п"));
  QStringList round;
  for (int i = 0; i < 200; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    if (!CaptionOf(focus).isEmpty()) {
      QCOMPARE(CaptionOf(focus), QString::fromUtf8("6п"));
      break;
    }
    round << focus->objectName();
  }
  // The order of the controls that take the focus at start-up (step and Run
  // are off without a task, "delete selected" never takes it).
  const QStringList expected = {"BtChange",  "Edit1",     "BtClearTask",    "ListBox1", "CheckBox4",
                                "CheckBox2", "CheckBox3", "BtClearResults", "ListBox2"};
  qsizetype at = 0;
  for (const QString& name : round)
    if (at < expected.size() && name == expected[at]) ++at;
  QVERIFY2(at == expected.size(), qPrintable(round.join(", ")));
  // Backwards from the task field: "Change", then the grid.
  s.find<QWidget>("Edit1")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("BtChange"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(CaptionOf(QApplication::focusWidget()), QString::fromUtf8("6п"));
  // The focus is marked, and a click elsewhere on the grid does not take it
  // from the task field.
  QVERIFY(QApplication::focusWidget()->hasFocus());
  s.find<QWidget>("Edit1")->setFocus();
  QTest::mouseClick(Key(s, "7п"), Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget()->objectName(), QString("Edit1"));
  // The key clicked is the grid's stop now; used up, it hands the stop to
  // the next key of its row.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(CaptionOf(QApplication::focusWidget()), QString::fromUtf8("8п"));
}

// A key pressed from the keyboard and used up hands the focus to the next
// usable key in reading order: Space, Space types a row's cards one after
// another, and past the row's end the next row's first usable key.
void DesktopConventionsTest::aUsedKeyHandsTheFocusToTheNextInReadingOrder() {
  WindowSession s(1);
  Activate(s);
  QCOMPARE(CaptionOf(QApplication::focusWidget()), QString::fromUtf8("6п"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(CaptionOf(QApplication::focusWidget()), QString::fromUtf8("7п"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(s.find<QLineEdit>("Edit1")->text().simplified(), QString::fromUtf8("6п 7п"));
  QCOMPARE(CaptionOf(QApplication::focusWidget()), QString::fromUtf8("8п"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  const QString last = CaptionOf(QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  const QString next = CaptionOf(QApplication::focusWidget());
  QVERIFY2(!next.isEmpty() && QApplication::focusWidget()->isEnabled(), qPrintable(last + " -> " + next));
}

void DesktopConventionsTest::arrowsMoveTheFocusAsTheKeysAreLaidOut() {
  const struct {
    const char* pressedFirst;  // by the mouse, before the arrow; "" none
    const char* from;
    Qt::Key arrow;
    const char* to;
  } cases[] = {
      {"", "6п", Qt::Key_Right, "7п"},
      {"", "6п", Qt::Key_Down, "6б"},
      {"", "6п", Qt::Key_Left, "6п"},
      {"", "6п", Qt::Key_Up, "6п"},
      {"", "8к", Qt::Key_Up, "8б"},
      {"", "6ч", Qt::Key_Down, "6?"},
      {"", "6?", Qt::Key_Up, "6ч"},
      {"", "Тп", Qt::Key_Right, "?п"},
      {"", "?п", Qt::Key_Left, "Тп"},
      {"", "?п", Qt::Key_Down, "?б"},
      {"", "Т?", Qt::Key_Right, "??"},
      {"", "??", Qt::Key_Right, "**"},
      {"", "**", Qt::Key_Left, "??"},
      {"", "?ч", Qt::Key_Down, "**"},
      {"7п", "6п", Qt::Key_Right, "8п"},
      {"6б", "6п", Qt::Key_Down, "6к"},
      // A used key above leaves the arrow the nearest key ahead, off the column.
      {"6п", "6б", Qt::Key_Up, "7п"},
      {"6п", "6к", Qt::Key_Up, "6б"},
      {"6п 6б", "6к", Qt::Key_Up, "7б"},
      // Home and End: the first and the last key that can be pressed.
      {"", "8к", Qt::Key_Home, "6п"},
      {"", "8к", Qt::Key_End, "Т?"},
      {"6п", "8к", Qt::Key_Home, "7п"},
      {"", "6п", Qt::Key_Home, "6п"},
  };
  for (const auto& c : cases) {
    const QString what = QString::fromUtf8(c.from) + " " + QString::number(c.arrow, 16);
    WindowSession s(1);
    Activate(s);
    for (const QString& caption : QString::fromUtf8(c.pressedFirst).split(' ', Qt::SkipEmptyParts))
      QTest::mouseClick(Key(s, caption.toUtf8().constData()), Qt::LeftButton);
    Key(s, c.from)->setFocusPolicy(Qt::TabFocus);
    Key(s, c.from)->setFocus();
    QVERIFY2(CaptionOf(QApplication::focusWidget()) == QString::fromUtf8(c.from), qPrintable(what));
    QTest::keyClick(QApplication::focusWidget(), c.arrow);
    QVERIFY2(CaptionOf(QApplication::focusWidget()) == QString::fromUtf8(c.to),
             qPrintable(what + " -> " + CaptionOf(QApplication::focusWidget())));
  }
}

// Each key pressed from the keyboard leaves the task, its caption, the keys
// that can be pressed and Run as a mouse click on the same key does, and the
// focus stays on the grid when the key pressed is used up.
void DesktopConventionsTest::spaceAndEnterPressTheFocusedKeyAsAClickDoes() {
  const std::vector<const char*> keys = {"6п", "**", "Т?", "?ч", "7к"};
  for (const Qt::Key stroke : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    WindowSession mouse(1), keyboard(1);
    Activate(keyboard);
    for (const char* caption : keys) {
      QTest::mouseClick(Key(mouse, caption), Qt::LeftButton);
      QPushButton* key = Key(keyboard, caption);
      key->setFocusPolicy(Qt::TabFocus);
      key->setFocus();
      QTest::keyClick(key, stroke);
      QCOMPARE(GridState(keyboard), GridState(mouse));
      QVERIFY2(!CaptionOf(QApplication::focusWidget()).isEmpty(), caption);
      QVERIFY(QApplication::focusWidget()->isEnabled());
    }
    QCOMPARE(keyboard.find<QLineEdit>("Edit1")->text(), QString::fromUtf8("6п ** Т? ?ч 7к "));
    // A held key presses once.
    QPushButton* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    const QString before = keyboard.find<QLineEdit>("Edit1")->text();
    QKeyEvent repeat(QEvent::KeyPress, stroke, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focused, &repeat);
    QKeyEvent release(QEvent::KeyRelease, stroke, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(focused, &release);
    QCOMPARE(keyboard.find<QLineEdit>("Edit1")->text(), before);
  }
}

// Delete and Backspace in the task field do what "delete selected" does, and
// nothing without a selection; the button itself never takes the focus.
void DesktopConventionsTest::deleteKeysDeleteTheSelectedTokens() {
  const struct {
    Qt::Key key;
    int start, length;  // the selection; length 0: the caret only, at start
    const char* task;   // after the key
  } cases[] = {
      {Qt::Key_Delete, 0, 2, "** 7п 8п "},    {Qt::Key_Backspace, 0, 2, "** 7п 8п "},
      {Qt::Key_Delete, 4, 4, "6п 8п "},       {Qt::Key_Backspace, 3, 7, "6п "},
      {Qt::Key_Delete, 3, 0, "6п ** 7п 8п "}, {Qt::Key_Backspace, 6, 0, "6п ** 7п 8п "},
  };
  for (const auto& c : cases) {
    WindowSession keys(1), button(1);
    Activate(keys);
    for (WindowSession* s : {&keys, &button})
      for (const char* caption : {"6п", "**", "7п", "8п"}) QTest::mouseClick(Key(*s, caption), Qt::LeftButton);
    auto* field = keys.find<QLineEdit>("Edit1");
    QCOMPARE(field->text(), QString::fromUtf8("6п ** 7п 8п "));
    field->setFocus();
    if (c.length > 0)
      field->setSelection(c.start, c.length);
    else
      field->setCursorPosition(c.start);
    QTest::keyClick(field, c.key);
    QCOMPARE(field->text(), QString::fromUtf8(c.task));
    QCOMPARE(keys.e().task, qz::Text(FromQ(QString::fromUtf8(c.task))));
    // The same as the button, with the same selection.
    if (c.length == 0) continue;
    auto* other = button.find<QLineEdit>("Edit1");
    other->setSelection(c.start, c.length);
    QTest::mouseClick(button.button("BtDelSel"), Qt::LeftButton);
    QCOMPARE(GridState(keys), GridState(button));
  }
  // A click on the button leaves the focus in the task field.
  WindowSession s(1);
  Activate(s);
  QTest::mouseClick(Key(s, "6п"), Qt::LeftButton);
  QTest::mouseClick(Key(s, "7п"), Qt::LeftButton);
  auto* field = s.find<QLineEdit>("Edit1");
  field->setFocus();
  field->setSelection(0, 2);
  QTest::mouseClick(s.button("BtDelSel"), Qt::LeftButton);
  QCOMPARE(field->text(), QString::fromUtf8("7п "));
  QCOMPARE(QApplication::focusWidget(), field);
}

// The Menu key and Shift+F10 open a list's menu for its current line, as a
// right click on the line does; with no line there is no menu.
void DesktopConventionsTest::listMenuOpensFromTheKeyboard() {
  for (const QKeyCombination stroke : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::SHIFT | Qt::Key_F10)}) {
    WindowSession s(1);
    Activate(s);
    auto* menu = s.find<QMenu>("PopupMenu1");
    auto* all = s.find<QListView>("ListBox1");
    all->setFocus();
    QTest::keyClick(all, stroke.key(), stroke.keyboardModifiers());
    QVERIFY(!menu->isVisible());  // an empty list
    QTest::mouseClick(Key(s, "**"), Qt::LeftButton);
    QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(s.e().run.RN >= 1, 20000);
    QVERIFY(s.stop());
    s.window().FlushDisplay();
    QVERIFY(all->model()->rowCount() > 2);
    all->setCurrentIndex(all->model()->index(2, 0));
    QTest::keyClick(all, stroke.key(), stroke.keyboardModifiers());
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(s.find<QAction>("Save2")->isEnabled());
    QVERIFY(s.find<QAction>("Saveallresults1")->isEnabled());
    // At the line, not wherever the pointer is.
    const QRect line = all->visualRect(all->currentIndex());
    QCOMPARE(menu->pos(), all->viewport()->mapToGlobal(line.bottomLeft()));
    menu->hide();
    // The menu's command saves the result picked from the keyboard.
    s.fileAnswer = [](QFileDialog&) { return QString("picked.txt"); };
    s.find<QAction>("Save2")->trigger();
    QFile picked(s.dir.filePath("picked.txt"));
    QVERIFY(picked.open(QIODevice::ReadOnly));
    // The result whose line is current: its head is the nearest line above
    // that is not indented.
    int head = 2;
    while (all->model()->index(head, 0).data().toString().startsWith(' ')) --head;
    const QString headLine = all->model()->index(head, 0).data().toString();
    const QByteArray saved = picked.readAll();
    QVERIFY2(saved.startsWith(headLine.toLatin1() + "\r\n"), saved.constData());
  }
}

// After the filter dialog closes the focus is on "Change" again, also when
// the window is activated on the dialog's closing; later activations give it
// to the card grid as before.
void DesktopConventionsTest::focusReturnsToChangeAfterTheFilterDialog() {
  WindowSession s(1);
  Activate(s);
  QTimer::singleShot(0, s.forms.filterDialog, [&] { s.forms.filterDialog->reject(); });
  s.find<QLineEdit>("Edit1")->setFocus();
  QTest::keyClick(s.find<QLineEdit>("Edit1"), Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), s.button("BtChange"));
  QTest::keyClick(s.button("BtChange"), Qt::Key_Space);
  QVERIFY(!s.forms.filterDialog->isVisible());
  QCOMPARE(s.window().focusWidget(), s.button("BtChange"));
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&s.window(), &activate);
  QCOMPARE(s.window().focusWidget(), s.button("BtChange"));
  QApplication::sendEvent(&s.window(), &activate);
  QCOMPARE(CaptionOf(s.window().focusWidget()), QString::fromUtf8("6п"));
}

// Open offers task files, saved results and logs, then every file; Save, which
// writes a task file, task files and every file; task files are chosen first.
void DesktopConventionsTest::taskDialogsOfferTaskFilesFirst() {
  const struct {
    const char* action;
    QStringList filters;
  } cases[] = {
      {"Open1", {"Task files (*.qzt)", "Saved results (*.txt)", "Logs (*.log)", "All files (*)"}},
      {"Save1", {"Task files (*.qzt)", "All files (*)"}},
  };
  for (const auto& c : cases) {
    WindowSession s(1);
    QStringList offered;
    QString chosen;
    s.fileAnswer = [&](QFileDialog& dialog) {
      offered = dialog.nameFilters();
      chosen = dialog.selectedNameFilter();
      return QString();
    };
    s.find<QAction>(c.action)->trigger();
    QCOMPARE(s.fileDialogs, 1);
    QCOMPARE(offered, c.filters);
    QCOMPARE(chosen, c.filters.front());
  }
}

void DesktopConventionsTest::everyVisibleControlHasATooltip() {
  WindowSession s(1);
  QList<QWidget*> windows = {&s.window(),      s.forms.filterDialog,  s.forms.hexTable,         s.forms.progressWindow,
                             s.forms.aboutBox, s.forms.optionsDialog, s.forms.breakConfirmation};
  QStringList missing;
  int checked = 0;
  auto check = [&](QWidget* window) {
    QApplication::processEvents();
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisible() || !IsControl(w)) continue;
      ++checked;
      if (w->toolTip().isEmpty()) missing << window->objectName() + "." + w->objectName();
    }
    for (QTabBar* tabs : window->findChildren<QTabBar*>())
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isVisible() && tabs->tabToolTip(i).isEmpty())
          missing << window->objectName() + ".tab " + tabs->tabText(i);
  };
  check(&s.window());
  for (QWidget* window : windows.mid(1)) {
    window->show();
    check(window);
    // The second page of the options.
    if (auto* pages = window->findChild<QTabWidget*>()) {
      pages->setCurrentIndex(1);
      check(window);
    }
    window->hide();
  }
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
  QVERIFY(checked > 150);  // the card keys, the pattern editor, the rank boxes...
  // The card keys name what a click adds, and follow a new deck.
  QCOMPARE(Key(s, "6п")->toolTip(), QString::fromUtf8("Adds 6п to the task"));
  QCOMPARE(Key(s, "**")->toolTip(), QString("Adds ** to the task"));
  // A new deck rebuilds the grid and the pattern editor: the new keys and
  // cards have theirs too.
  QTimer::singleShot(0, s.forms.optionsDialog, [&] {
    s.forms.optionsDialog->findChild<QCheckBox*>("RankCheckBox1")->setChecked(true);
    s.forms.optionsDialog->accept();
  });
  s.find<QAction>("Options1")->trigger();
  QCOMPARE(s.e().deck.deckSize, 40);
  check(&s.window());
  s.forms.filterDialog->show();
  check(s.forms.filterDialog);
  s.forms.filterDialog->hide();
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
  for (int i = 0; i < qz::kGridKeys; ++i) {
    auto* key = s.find<QPushButton>(qPrintable(QString("CardKey%1").arg(i)));
    if (key->isVisible()) QCOMPARE(key->toolTip(), "Adds " + key->text() + " to the task");
  }
}

// At the default size the field shares the row with its four buttons; the
// room a wider window gives goes to the field.
void DesktopConventionsTest::theTaskFieldGrowsWithTheWindow() {
  WindowSession s(1);
  const QSize defaultSize = s.window().size();
  QCOMPARE(defaultSize, MainWindow::OpeningSize(s.window().screen()->availableGeometry().size()));
  QApplication::processEvents();
  auto* field = s.find<QLineEdit>("Edit1");
  const int width = field->width();
  const int clearTask = s.button("BtClearTask")->width();
  QVERIFY(width > 200);
  s.window().resize(defaultSize.width() + 400, defaultSize.height());
  QApplication::processEvents();
  QCOMPARE(field->width(), width + 400);
  QCOMPARE(s.button("BtClearTask")->width(), clearTask);
  s.window().resize(defaultSize);
  QApplication::processEvents();
  QCOMPARE(field->width(), width);
}

void DesktopConventionsTest::theSummaryShowsFiveLines() {
  WindowSession s(1);
  QApplication::processEvents();
  auto* summary = s.find<QListWidget>("ListBox3");
  QCOMPARE(summary->height(), 92);
  // Five summary lines fit without scrolling.
  summary->clear();
  for (int i = 0; i < 5; ++i) summary->addItem(QString("HB:(?/?/=/?/?/?) line %1").arg(i));
  QApplication::processEvents();
  QCOMPARE(summary->verticalScrollBar()->maximum(), 0);
  // The summary keeps its height in a larger window; the lists take the rest.
  const int listHeight = s.find<QWidget>("ListBox1")->height();
  s.window().resize(s.window().size() + QSize(40, 160));
  QApplication::processEvents();
  QCOMPARE(summary->height(), 92);
  QVERIFY(s.find<QWidget>("ListBox1")->height() > listHeight);
}

// After a step the label counts the placements; a change of the task, and
// Options, whether they change the deck or not, empty it at once: the next
// Run lists the placements again.
void DesktopConventionsTest::theVariantsLabelIsEmptiedWhenTheTaskOrTheDeckChanges() {
  enum Change { kKey, kDeleteSelected, kClearTask, kOptionsDeck, kOptionsUnchanged };
  for (const Change change : {kKey, kDeleteSelected, kClearTask, kOptionsDeck, kOptionsUnchanged}) {
    WindowSession s(1);
    QTest::mouseClick(Key(s, "6п"), Qt::LeftButton);
    QTest::mouseClick(Key(s, "**"), Qt::LeftButton);
    QTest::mouseClick(Key(s, "7п"), Qt::LeftButton);
    QVERIFY(s.step());
    auto* label = s.find<QLabel>("Label2");
    QVERIFY2(label->text().startsWith("Variants : "), qPrintable(label->text()));
    switch (change) {
      case kKey:
        QTest::mouseClick(Key(s, "8п"), Qt::LeftButton);
        break;
      case kDeleteSelected:
        s.find<QLineEdit>("Edit1")->setSelection(0, 2);
        QTest::mouseClick(s.button("BtDelSel"), Qt::LeftButton);
        break;
      case kClearTask:
        QTest::mouseClick(s.button("BtClearTask"), Qt::LeftButton);
        break;
      case kOptionsDeck:
      case kOptionsUnchanged:
        QTimer::singleShot(0, s.forms.optionsDialog, [&] {
          if (change == kOptionsDeck) s.forms.optionsDialog->findChild<QCheckBox*>("RankCheckBox1")->setChecked(true);
          s.forms.optionsDialog->accept();
        });
        s.find<QAction>("Options1")->trigger();
        break;
    }
    QCOMPARE(label->text(), QString());
    QCOMPARE(s.e().variants.label, qz::Text());
    if (change == kOptionsUnchanged) {
      // The task stayed; the next step lists its placements again.
      QVERIFY(s.step());
      QVERIFY(label->text().startsWith("Variants : "));
    }
  }
}

QTEST_MAIN(DesktopConventionsTest)
#include "desktop_conventions_test.moc"
