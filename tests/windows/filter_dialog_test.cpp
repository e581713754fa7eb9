// SPDX-License-Identifier: GPL-3.0-or-later
// The filter settings dialog and its pattern editor, driven offscreen.
#include "filter_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine.h"
#include "filter_summary.h"
#include "hex_table.h"
#include "language.h"
#include "line_figures.h"
#include "notation.h"
#include "pattern_editor.h"

namespace {

// A fresh engine in the En notation, so cards read "Qs".
std::unique_ptr<qz::Engine> EnEngine() {
  auto e = std::make_unique<qz::Engine>();
  qz::UseNotation(e->settings, e->deck, qz::Notation::kEn);
  qz::UseDefaultDeck(e->settings, e->deck);
  return e;
}

// Rank place among the default En ranks "6789XJQKA".
int Rank(char letter) { return qz::LetterPosition(letter, "6789XJQKA"); }

// Under QZ_SCREENSHOT_DIR the look of a window is saved for the docs.
void SaveShot(QWidget* w, const char* name) {
  // With the variable unset the name is empty and nothing is written. A failed save is recorded
  // against the running test, but QVERIFY returns only from this helper, so the test itself goes
  // on.
  const QByteArray dir = qgetenv("QZ_SCREENSHOT_DIR");
  if (!dir.isEmpty()) QVERIFY(w->grab().save(QString(dir) + "/" + name));
}

}  // namespace

// Each test gets its own engine, hex table and dialog from init(), acts on the controls as a user
// would, and then compares the widgets with e->settings, which the dialog edits in place. The
// order in a test matters: settings written before Open() are what the dialog shows, while
// settings changed behind an open dialog are not expected to show until it opens again.
class FilterDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<qz::Engine> e;
  // Declared before `form`, which is given the raw pointer, so that the table also outlives the
  // dialog when members are destroyed in reverse order. The engine stands first for the same
  // reason.
  std::unique_ptr<HexTable> hexTable;
  std::unique_ptr<FilterDialog> form;
  // Texts the dialog reported through its message hook, oldest first, emptied for each test.
  QStringList messages;

  // Looks a control up by object name at any depth below the dialog. A missing name ends the whole
  // program through qFatal, so callers use the result without a null check, and a bare call serves
  // as a test that the control exists.
  template <class W>
  W* Find(const QString& name) {
    W* w = form->findChild<W*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
  }
  // Suits and ranks count from 1 here, as in the pattern editor.
  CardLabel* Card(int suit, char rank) { return form->patternEditor()->card(suit, Rank(rank)); }
  // The settings array counts both from 0: Cell(1, 'Q') has rank place 7 and reads
  // smPattern[0][6]. The letter must be one of the nine default ranks, or the index leaves the
  // range.
  uint8_t Cell(int suit, char rank) const { return e->settings.smPattern[suit - 1][Rank(rank) - 1]; }
  QString HexLabel(int suit) { return form->patternEditor()->hexagramLabel(suit)->text(); }
  // Judges by the text colour alone: the dialog greys captions through their palette, so
  // isEnabled() would not tell.
  bool Inactive(QLabel* label) { return label->palette().color(QPalette::WindowText) == figures::InactiveCaption(); }
  // Also used to open the same dialog a second time. The wait matters because later clicks, pixel
  // checks and focus need a window that is really on screen.
  void Open() {
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  // Picks a hexagram in the hex table once "set" has opened it; 0 closes it.
  void PickOnNextOpening(int hexagram) {
    // Call this before clicking "set". The click returns only when the table has closed, so the
    // pick has to come from a timer that fires while the table is open.
    QTimer::singleShot(0, this, [this, hexagram] { PickNow(hexagram); });
  }
  void PickNow(int hexagram) {
    // Until the table is up, the attempt is put off by 10 ms and control goes back to the event
    // loop, which is what lets the table open.
    if (!hexTable->isVisible() || !QTest::qWaitForWindowExposed(hexTable.get(), 1000)) {
      QTimer::singleShot(10, this, [this, hexagram] { PickNow(hexagram); });
      return;
    }
    if (hexagram == 0) return hexTable->reject();
    QWidget* box = hexTable->findChild<QWidget*>("PaintBox1");
    // Searches all 64 cells for the one holding the hexagram, since only the mapping from cell to
    // number is available. CellHexagram counts from 1 and the loops from 0: hexagram 43, in column
    // 2 and row 1, is found at c = 1, w = 0.
    for (int c = 0; c < 8; ++c)
      for (int w = 0; w < 8; ++w)
        if (HexTable::CellHexagram(c + 1, w + 1) == hexagram) {
          // A point well inside the cell. The cell size is rounded down by integer division, so c
          // = 1, w = 0 gives x = width / 8 + 30 and y = 29.
          const QPoint at(c * (box->width() / 8) + 30, w * (box->height() / 8) + 29);
          // A move without a button goes through the platform's cursor, which
          // reports nothing when it is already there.
          QTest::mouseMove(box, at + QPoint(-20, -20));
          // This move ends 20 pixels away from the previous one in both directions, so at least
          // one of the two changes the position.
          QTest::mouseMove(box, at);
          // The table picks the cell last pointed at, so the click waits until the caption proves
          // the move arrived. The opening "(Hex #" is part of the match, which keeps 9 from
          // matching 19. A timeout is not reported here; the caller notices it by the wrong pick.
          const QString caption = "(Hex #" + QString::number(hexagram) + ")";
          (void)QTest::qWaitFor([&] { return hexTable->windowTitle().endsWith(caption); }, 2000);
          QTest::mouseClick(box, Qt::LeftButton, {}, at);
        }
    // Never leave a test waiting on the table.
    if (hexTable->isVisible()) hexTable->reject();
  }

 private slots:
  // Qt Test runs this before each test function, and before each data row of a function that has
  // them.
  void init() {
    // Assigning drops the engine of the previous test, whose dialog cleanup() has already
    // destroyed.
    e = EnEngine();
    hexTable = std::make_unique<HexTable>();
    form = std::make_unique<FilterDialog>(*e, hexTable.get());
    messages.clear();
    form->SetMessageHook([this](QWidget*, const QString& text) { messages << text; });
  }
  // Runs after failed tests too. The language is set for the whole program, so without the switch
  // back a Russian row would leak into the tests that follow. The dialog goes before the table
  // because it holds a pointer to it.
  void cleanup() {
    UseLanguage("en");
    form.reset();
    hexTable.reset();
  }

  // Each button is wide enough for its text and stands clear of the controls
  // beside it, in either language (the Russian words are longer).
  void buttonTextsAreWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QString("en");
    QTest::newRow("ru") << QString("ru");
  }
  void buttonTextsAreWhole() {
    QFETCH(QString, language);
    // The dialog was already built by init(), so the row for "ru" measures Russian words only if
    // an existing dialog takes up the new language.
    UseLanguage(language);
    Open();
    const QList<QPushButton*> buttons = form->findChildren<QPushButton*>();
    // Keeps the loop below from passing because it found nothing to check.
    QVERIFY(buttons.size() > 2);
    for (const QPushButton* button : buttons) {
      if (!button->isVisible() || button->text().isEmpty()) continue;
      const QString name = button->objectName() + " " + button->text();
      // Asks for 6 pixels beyond the text for the button's frame: a text 40 pixels wide needs a
      // button of at least 46.
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 6 <= button->width(), qPrintable(name));
      // Only direct children of the same parent are compared, because geometry() is given in the
      // parent's coordinates.
      for (const QWidget* sibling : button->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        // The controls a user reads or clicks; the painted box beneath the
        // pattern buttons is their background.
        if (sibling != button && sibling->isVisible() &&
            (qobject_cast<const QAbstractButton*>(sibling) || qobject_cast<const QLabel*>(sibling)))
          QVERIFY2(!sibling->geometry().intersects(button->geometry()),
                   qPrintable(name + " under " + sibling->objectName()));
    }
  }

  void defaultLook() {
    Open();
    QCOMPARE(form->windowTitle(), QString("Filtering Settings"));
    QCOMPARE(form->size(), QSize(570, 322));
    QCOMPARE(Find<QComboBox>("ComboBox1")->currentText(), QString("Random"));
    QVERIFY(Find<QComboBox>("ComboBox1")->isEnabled());
    QCOMPARE(Find<QComboBox>("ComboBox1")->count(), 2);
    QVERIFY(Find<QComboBox>("ComboBox3")->isEnabled());
    QCOMPARE(Find<QComboBox>("ComboBox2")->currentText(), QString("One"));
    QVERIFY(!Find<QCheckBox>("CheckBox1")->isChecked());
    QCOMPARE(Find<QComboBox>("ComboBox4")->currentText(), QString("8"));
    QVERIFY(!Find<QComboBox>("ComboBox4")->isEnabled());
    // The caption is greyed together with the limit box while CheckBox1 is off.
    QVERIFY(Inactive(Find<QLabel>("Label5")));
    QVERIFY(Find<QCheckBox>("CheckBox2")->isChecked());
    QVERIFY(Find<QCheckBox>("CheckBox4")->isEnabled());
    QVERIFY(!Find<QCheckBox>("CheckBox3")->isChecked());
    QCOMPARE(Find<QLabel>("Label3")->text(), QString("HB:(?/?/?/?/?/?)"));
    QVERIFY(Inactive(Find<QLabel>("Label3")));
    QVERIFY(!Find<QPushButton>("Button2")->isEnabled());
    for (int k = 1; k <= 6; ++k) {
      auto* box = Find<QCheckBox>("HbLineBox" + QString::number(k));
      QCOMPARE(box->text(), "line" + QString::number(k));
      QVERIFY(!box->isEnabled());
    }
    QCOMPARE(Find<QComboBox>("ComboBox3")->currentText(), QString("1000"));
    QCOMPARE(Find<QPushButton>("Button1")->text(), QString("Ok"));
    // From here on Find() is called only for its check that the name exists.
    for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4"}) Find<QGroupBox>(name);
    for (const char* name : {"Label1", "Label2", "Label4"}) Find<QLabel>(name);
    Find<QFrame>("Bevel1");
    Find<QFrame>("Bevel2");
    Find<QWidget>("PaintBox1");
  }

  // The default line assignment places the spade cards beside their lines:
  // first targets in one column, second targets in the next, line 6 on top.
  void cardsStandOnTheirLines() {
    Open();
    struct Place {
      char rank;
      int line, target;
    };
    // Expected places, written out by hand so that the layout and the engine's TargetOfRank are
    // both checked against the same independent table.
    const Place places[] = {{'9', 1, 1}, {'7', 1, 2}, {'6', 2, 1}, {'8', 2, 2}, {'X', 3, 1},
                            {'Q', 4, 1}, {'J', 4, 2}, {'K', 5, 1}, {'A', 6, 1}};
    CardLabel* nine = Card(1, '9');
    for (const Place& p : places) {
      CardLabel* card = Card(1, p.rank);
      QVERIFY(card->isVisible());
      QCOMPARE(card->text(), QString(p.rank) + "s");
      QCOMPARE(card->x() - nine->x(), 25 * (p.target - 1));
      QCOMPARE(nine->y() - card->y(), 12 * (p.line - 1));
      QCOMPARE(qz::TargetOfRank(e->settings, e->deck, qz::RankPosition(e->settings, p.rank)),
               (qz::RankPlace{p.line, p.target}));
    }
    // Block k sits 134 pixels right of block k - 1.
    QCOMPARE(Card(4, '9')->x() - nine->x(), 3 * 134);
    QCOMPARE(HexLabel(1), QString("#?  (\?\?\?\?\?\?)"));
    // A rank of either notation is found; a rank not in use is not.
    QCOMPARE(qz::TargetOfRank(e->settings, e->deck, qz::RankPosition(e->settings, '\xC4')), (qz::RankPlace{4, 1}));
    QVERIFY(qz::TargetOfRank(e->settings, e->deck, qz::RankPosition(e->settings, '3')).home());
  }

  void hexBalanceBoxes() {
    Open();
    // This has to come first: the line boxes are disabled until the balance test is on, and
    // click() does nothing on a disabled button.
    Find<QCheckBox>("CheckBox3")->click();
    QCOMPARE(e->settings.hexBalanceFilterOn, uint8_t(1));
    QVERIFY(!Inactive(Find<QLabel>("Label3")));
    Find<QCheckBox>("HbLineBox3")->click();
    Find<QCheckBox>("HbLineBox5")->click();
    QCOMPARE(Find<QLabel>("Label3")->text(), QString("HB:(?/?/=/?/=/?)"));
    // Line k is kept at index k - 1, so boxes 3 and 5 set elements 2 and 4.
    const uint8_t expected[6] = {0, 0, 1, 0, 1, 0};
    QVERIFY(std::equal(expected, expected + 6, e->settings.hexBalanceLines));
    Find<QPushButton>("Button2")->click();
    QCOMPARE(Find<QLabel>("Label3")->text(), QString("HB:(?/?/?/?/?/?)"));
    // The button must clear the settings as well, not just the label.
    QVERIFY(
        std::all_of(e->settings.hexBalanceLines, e->settings.hexBalanceLines + 6, [](uint8_t v) { return v == 0; }));
  }

  // Only plain digits that fit the range are taken; anything else falls back to 1000, even "+5",
  // which an ordinary integer parser would accept. Zero is a valid depth and does not fall back.
  void shufflingDepthTakenAtClose_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters") << "abc" << 1000 << "1000";
    QTest::newRow("trailing letter") << "12x" << 1000 << "1000";
    QTest::newRow("empty") << "" << 1000 << "1000";
    QTest::newRow("sign") << "+5" << 1000 << "1000";
    QTest::newRow("beyond 32 bits") << "99999999999" << 1000 << "1000";
    QTest::newRow("digits") << "250" << 250 << "250";
    QTest::newRow("zero") << "0" << 0 << "0";
  }
  void shufflingDepthTakenAtClose() {
    QFETCH(QString, typed);
    Open();
    auto* combo = Find<QComboBox>("ComboBox3");
    combo->setEditText(typed);
    QCOMPARE(e->settings.shuffleDepth, 1000);  // not before the dialog closes
    // A marker value: if closing left the setting alone, the rows that expect 1000 would pass by
    // chance. With 77 in place, the expected depth can only have been written by the close.
    e->settings.shuffleDepth = 77;
    Find<QPushButton>("Button1")->click();
    QVERIFY(!form->isVisible());
    QTEST(e->settings.shuffleDepth, "depth");
    // The box is rewritten too: after "abc" it reads "1000", matching what was stored.
    QTEST(combo->currentText(), "shown");
  }

  void limitTextIsConvertedAtOnce() {
    Open();
    Find<QCheckBox>("CheckBox1")->click();
    auto* combo = Find<QComboBox>("ComboBox4");
    QVERIFY(combo->isEnabled());
    // End puts the cursor behind the "8", so Backspace leaves the box empty. The empty text is
    // reported and the last good limit, 8, stays in force.
    QTest::keyClick(combo->lineEdit(), Qt::Key_End);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(messages, QStringList{"'' is not a valid integer value"});
    QCOMPARE(e->settings.transitLimit, uint8_t(8));
    // Each key is converted on its own, so the limit passes through 1 on its way to 12.
    QTest::keyClicks(combo->lineEdit(), "12");
    QCOMPARE(e->settings.transitLimit, uint8_t(12));
    QTest::keyClick(combo->lineEdit(), Qt::Key_A);
    QCOMPARE(messages.last(), QString("'12a' is not a valid integer value"));
    QCOMPARE(e->settings.transitLimit, uint8_t(12));
    // A byte holds the limit: beyond it every result passes anyway.
    combo->setEditText("300");
    // Values are clamped before they are stored in the byte. Plain narrowing would turn 300 into
    // 300 - 256 = 44 and -4 into 252.
    QCOMPARE(e->settings.transitLimit, uint8_t(255));
    combo->setEditText("-4");
    QCOMPARE(e->settings.transitLimit, uint8_t(0));
    combo->setCurrentIndex(combo->findText("36"));
    QCOMPARE(e->settings.transitLimit, uint8_t(36));
  }

  void rvAndSummary() {
    // The spy must exist before Open(), because showing the dialog already emits the signal once.
    QSignalSpy summary(form.get(), &FilterDialog::summaryChanged);
    Open();
    QCOMPARE(summary.count(), 1);
    Find<QComboBox>("ComboBox2")->setCurrentText("Many");
    QCOMPARE(e->settings.variantMode, qz::VariantMode::kMany);
    form->accept();
    // Opening and closing account for both signals, so changing the box in between emitted none.
    QCOMPARE(summary.count(), 2);
    QCOMPARE(e->settings.variantMode, qz::VariantMode::kMany);
  }

  // The mode is chosen in the box, the depth shown as not applying to
  // Directed, and the summary names the mode; a file's mode shows on opening.
  void generationModeAndSummary() {
    Open();
    auto* mode = Find<QComboBox>("ComboBox1");
    mode->setCurrentIndex(mode->findText("Directed"));
    QCOMPARE(e->settings.generatorMethod, qz::GeneratorMethod::kDirected);
    QVERIFY(!Find<QComboBox>("ComboBox3")->isEnabled());
    QVERIFY(!Find<QComboBox>("ComboBox3")->toolTip().isEmpty());
    QCOMPARE(qz::FormatFilterSummary(e->settings, e->deck).front(), qz::Text("GM:Directed, RV:One"));
    mode->setCurrentIndex(mode->findText("Random"));
    QCOMPARE(e->settings.generatorMethod, qz::GeneratorMethod::kRandom);
    QVERIFY(Find<QComboBox>("ComboBox3")->isEnabled());
    form->accept();
    // Changes the setting while the dialog is closed, as loading a file would, so the box can show
    // "Directed" only if opening reads the settings again.
    e->settings.generatorMethod = qz::GeneratorMethod::kDirected;
    Open();
    QCOMPARE(mode->currentText(), QString("Directed"));
  }

  void patternTestOffSwitchesTheSearchOff() {
    // Set before opening so that there is a search to switch off; the test then expects the
    // setting itself to be cleared, not merely its box greyed.
    e->settings.patternSearchOn = 1;
    Open();
    auto* search = Find<QCheckBox>("CheckBox4");
    QVERIFY(search->isChecked());
    Find<QCheckBox>("CheckBox2")->click();
    QCOMPARE(e->settings.smFilterOn, uint8_t(0));
    QVERIFY(!search->isChecked());
    QVERIFY(!search->isEnabled());
    QCOMPARE(e->settings.patternSearchOn, uint8_t(0));
    QVERIFY(!Find<QPushButton>("SetButton1")->isEnabled());
    QVERIFY(!Find<QPushButton>("ClearButton4")->isEnabled());
    QVERIFY(Inactive(Card(1, 'Q')));
    // Clicks on cards and on the drawing change nothing while the test is off.
    QTest::mouseClick(Card(1, 'Q'), Qt::LeftButton);
    const QPoint bar = PatternEditor::MarkPoint(1, 4, 1) + QPoint(5, 4);
    QTest::mouseClick(form->patternEditor()->paintBox(), Qt::LeftButton, {}, bar);
    QCOMPARE(Cell(1, 'Q'), uint8_t(0));
    QCOMPARE(Card(1, 'Q')->text(), QString("Qs"));
  }

  void incompleteAssignmentDisablesTheTests() {
    // The array is indexed by line - 1 and target - 1, and 0 means that no rank is assigned.
    // Opening the dialog checks the assignment again and, finding a line without its first target,
    // clears all three test settings.
    e->settings.lineAssignment[2][0] = 0;  // line 3 without a first target
    e->settings.hexBalanceFilterOn = 1;
    e->settings.patternSearchOn = 1;
    Open();
    QCOMPARE(e->deck.lineAssignmentValid, uint8_t(0));
    for (const char* name : {"CheckBox2", "CheckBox3", "CheckBox4"}) {
      QVERIFY2(!Find<QCheckBox>(name)->isChecked(), name);
      QVERIFY2(!Find<QCheckBox>(name)->isEnabled(), name);
    }
    QCOMPARE(e->settings.smFilterOn, uint8_t(0));
    QCOMPARE(e->settings.hexBalanceFilterOn, uint8_t(0));
    QCOMPARE(e->settings.patternSearchOn, uint8_t(0));
  }

  void threeClicksCycleACard() {
    Open();
    CardLabel* queen = Card(1, 'Q');
    QCOMPARE(queen->text(), QString("Qs"));
    QVERIFY(!queen->font().bold());
    const struct {
      uint8_t cell;
      const char* text;
      bool bold;
      const char* label;
    } steps[] = {{1, "[Qs]", true, "#?  (\?\?\?0\?\?)"},
                 {2, "Qs", true, "#?  (\?\?\?1\?\?)"},
                 {0, "Qs", false, "#?  (\?\?\?\?\?\?)"}};
    for (const auto& step : steps) {
      QTest::mouseClick(queen, Qt::LeftButton);
      QCOMPARE(Cell(1, 'Q'), step.cell);
      QCOMPARE(queen->text(), QString(step.text));
      QCOMPARE(queen->font().bold(), step.bold);
      QCOMPARE(HexLabel(1), QString(step.label));
    }
  }

  // Tab reaches every card shown and both buttons of every suit, each suit's
  // cards in reading order before its buttons; Space cycles a card and
  // presses a button.
  void tabReachesTheCardsAndButtonsOfThePatternEditor() {
    Open();
    // Without an active window QApplication::focusWidget() is null and the loop below would end at
    // once.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QStringList reached;
    // Tab runs round in a circle, so the count of 300 is what ends the walk. Each name is noted
    // only on its first visit, which leaves one round in order.
    for (int n = 0; n < 300 && QApplication::focusWidget(); ++n) {
      QWidget* focus = QApplication::focusWidget();
      if (!reached.contains(focus->objectName())) reached << focus->objectName();
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    QStringList expected;
    for (int k = 1; k <= 4; ++k) {
      std::vector<QWidget*> cards;
      // Goes past the nine ranks in use; places with no card or a hidden one are skipped.
      for (int r = 1; r <= 12; ++r) {
        CardLabel* card = form->patternEditor()->card(k, r);
        if (card && card->isVisible()) cards.push_back(card);
      }
      QVERIFY(!cards.empty());
      std::sort(cards.begin(), cards.end(),
                [](QWidget* a, QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
      for (QWidget* card : cards) expected << card->objectName();
      expected << QString("ClearButton%1").arg(k) << QString("SetButton%1").arg(k);
    }
    // Other controls of the dialog may come earlier in the round. From the first card on, the
    // names must follow without a gap: with nine cards shown per suit, that is 4 * (9 + 2) = 44.
    const qsizetype first = reached.indexOf(expected.front());
    QVERIFY2(first >= 0, qPrintable(reached.join(' ')));
    QCOMPARE(reached.mid(first, expected.size()), expected);

    CardLabel* queen = Card(1, 'Q');
    queen->setFocus();
    QTest::keyClick(queen, Qt::Key_Space);
    QCOMPARE(Cell(1, 'Q'), uint8_t(1));
    // Return cycles a card just as Space does, taking the queen from 1 to 2.
    QTest::keyClick(queen, Qt::Key_Return);
    QCOMPARE(Cell(1, 'Q'), uint8_t(2));
    auto* clear = Find<QPushButton>("ClearButton1");
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Space);
    QCOMPARE(Cell(1, 'Q'), uint8_t(0));
  }

  void setAndClearAHexagram() {
    Open();
    PickOnNextOpening(9);
    Find<QPushButton>("SetButton1")->click();
    QCOMPARE(hexTable->ChosenHexagram(), 9);
    for (char mobile : {'9', '6', 'X', 'K', 'A'}) QCOMPARE(Cell(1, mobile), uint8_t(2));
    QCOMPARE(Cell(1, 'Q'), uint8_t(1));
    QCOMPARE(Card(1, 'Q')->text(), QString("[Qs]"));
    QVERIFY(Card(1, 'K')->font().bold());
    for (char second : {'7', '8', 'J'}) QCOMPARE(Cell(1, second), uint8_t(0));
    QCOMPARE(HexLabel(1), QString("#9  (111011)"));
    QCOMPARE(Cell(2, 'Q'), uint8_t(0));  // other suits untouched

    // Closing the table without a pick changes nothing.
    Card(1, '7')->setFocus();
    // Adds a mark of its own before the cancelled opening, so that a table closed without a pick
    // can be seen to keep both the hexagram and later changes. The seven is a second target and
    // leaves the label as it was.
    QTest::mouseClick(Card(1, '7'), Qt::LeftButton);
    PickOnNextOpening(0);
    Find<QPushButton>("SetButton1")->click();
    // Opening the table forgets the earlier 9, so a cancelled opening is not mistaken for a second
    // pick of it.
    QCOMPARE(hexTable->ChosenHexagram(), -1);
    QCOMPARE(Cell(1, 'K'), uint8_t(2));
    QCOMPARE(Cell(1, '7'), uint8_t(1));
    QCOMPARE(HexLabel(1), QString("#9  (111011)"));

    Find<QPushButton>("ClearButton1")->click();
    for (int r = 1; r <= 9; ++r) QCOMPARE(e->settings.smPattern[0][r - 1], uint8_t(0));
    QCOMPARE(Card(1, '7')->text(), QString("7s"));
    QVERIFY(!Card(1, '7')->font().bold());
    QCOMPARE(HexLabel(1), QString("#?  (\?\?\?\?\?\?)"));
    for (int n = 1; n <= 6; ++n) QCOMPARE(form->patternEditor()->MarkState(1, n, 1), 0);
  }

  // Clicks on the drawing cycle the card of the mark; a rank marked static in
  // three suits can never balance its line, so the line's box closes.
  void drawingClicksAndBalanceBoxes() {
    e->settings.hexBalanceFilterOn = 1;
    e->settings.hexBalanceLines[3] = 1;
    Open();
    auto* box4 = Find<QCheckBox>("HbLineBox4");
    QVERIFY(box4->isChecked() && box4->isEnabled());
    QWidget* paint = form->patternEditor()->paintBox();
    // The offset (49, 7) is close to the bar's lower right corner, so the clicks also test how far
    // the sensitive area reaches.
    for (int suit = 1; suit <= 3; ++suit)
      QTest::mouseClick(paint, Qt::LeftButton, {}, PatternEditor::MarkPoint(suit, 4, 1) + QPoint(49, 7));
    QCOMPARE(Cell(3, 'Q'), uint8_t(1));
    QVERIFY(!box4->isChecked());
    QVERIFY(!box4->isEnabled());
    // The line is dropped from the settings as well, so a disabled box leaves no condition behind.
    QCOMPARE(e->settings.hexBalanceLines[3], uint8_t(0));
    QCOMPARE(Find<QLabel>("Label3")->text(), QString("HB:(?/?/?/?/?/?)"));
    // The circle of line 4 belongs to the jack; line 3 has no circle.
    QTest::mouseClick(paint, Qt::LeftButton, {}, PatternEditor::MarkPoint(1, 4, 2) + QPoint(-8, 0));
    QCOMPARE(Cell(1, 'J'), uint8_t(1));
    QTest::mouseClick(paint, Qt::LeftButton, {}, PatternEditor::MarkPoint(1, 3, 2) + QPoint(0, 4));
    uint8_t marked = 0;
    for (int r = 0; r < 9; ++r) marked = uint8_t(marked + (e->settings.smPattern[0][r] != 0));
    QCOMPARE(marked, uint8_t(2));
    // Just outside a bar nothing happens.
    QTest::mouseClick(paint, Qt::LeftButton, {}, PatternEditor::MarkPoint(1, 5, 1) + QPoint(50, 0));
    QCOMPARE(Cell(1, 'K'), uint8_t(0));
  }

  // The marks as drawn: hexagram 9 in spades, the queen of diamonds static,
  // the jack of hearts mobile (its circle filled).
  void marksAreDrawn() {
    e->settings.hexBalanceFilterOn = 1;
    e->settings.hexBalanceLines[2] = 1;
    Open();
    PickOnNextOpening(9);
    Find<QPushButton>("SetButton1")->click();
    // One click makes the queen of diamonds static; the two on the jack of hearts make it mobile.
    QTest::mouseClick(Card(2, 'Q'), Qt::LeftButton);
    QTest::mouseClick(Card(4, 'J'), Qt::LeftButton);
    QTest::mouseClick(Card(4, 'J'), Qt::LeftButton);
    SaveShot(form.get(), "filter-dialog.png");
    // Only the paint box is grabbed, because MarkPoint gives positions in its coordinates.
    const QImage img = form->patternEditor()->paintBox()->grab().toImage();
    auto black = [&](QPoint at) { return img.pixelColor(at) == QColor(Qt::black); };
    const QPoint line1 = PatternEditor::MarkPoint(1, 1, 1);
    const QPoint line4 = PatternEditor::MarkPoint(1, 4, 1);
    // The offset (25, 4) is the middle of a bar: black in a solid one, clear in the gap of a
    // broken one, and clear in an unmarked one, which is drawn as an outline.
    QVERIFY(black(line1 + QPoint(25, 4)) && black(line1 + QPoint(49, 7)));  // solid
    QVERIFY(black(line4 + QPoint(5, 4)) && !black(line4 + QPoint(25, 4)));  // broken
    QVERIFY(black(PatternEditor::MarkPoint(2, 4, 1) + QPoint(45, 4)));
    QVERIFY(!black(PatternEditor::MarkPoint(2, 5, 1) + QPoint(25, 4)));  // open
    QVERIFY(black(PatternEditor::MarkPoint(4, 4, 2) + QPoint(0, 4)));    // disc
    QVERIFY(!black(PatternEditor::MarkPoint(1, 4, 2) + QPoint(0, 4)));   // open circle
  }

  // What the main window does after the Options dialog changed the lines.
  void optionsResetHidesTheCards() {
    Open();
    QTest::mouseClick(Card(2, 'A'), Qt::LeftButton);
    QCOMPARE(HexLabel(2), QString("#?  (\?\?\?\?\?0)"));
    form->hide();
    // Wipes the marks directly in the settings, past the dialog, so its labels and cards have to
    // be brought into line by the three calls that follow.
    std::memset(e->settings.smPattern, 0, sizeof e->settings.smPattern);
    form->ResetHexagramLabels();
    form->RebuildPatternEditor();
    form->HideCardLabels();
    QCOMPARE(HexLabel(2), QString("#?  (\?\?\?\?\?\?)"));
    // The dialog is hidden here, which makes isVisible() false for every child. isVisibleTo() asks
    // whether the card would show if the dialog did.
    QVERIFY(!Card(2, 'A')->isVisibleTo(form.get()));
    QVERIFY(Card(2, 'A')->text().isEmpty());
    Open();
    QVERIFY(Card(2, 'A')->isVisible());
    QCOMPARE(Card(2, 'A')->text(), QString("Ad"));
  }
};

// Supplies main() with a QApplication, which widgets need. The .moc include has to follow because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FilterDialogTest)
#include "filter_dialog_test.moc"
