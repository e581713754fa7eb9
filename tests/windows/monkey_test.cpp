// SPDX-License-Identifier: GPL-3.0-or-later
// A monkey drives the main window and its dialogs offscreen: tens of thousands
// of random user actions from a seeded generator (keys of the grid, the
// buttons, the menus, the check boxes, the dialogs and what can be done in
// them, runs started and stopped, right-clicks on the lists and their popup
// commands, selections deleted from the task). Some actions come while the
// engine works on the window's worker inside a tick (the variants build, the
// pattern search, a deep shuffle), the way an impatient user presses on; the
// break confirmation is answered at random whenever it shows. After every
// action the invariants are checked: the controls agree with what the window
// does, and, once the engine is the window's again, both chains are
// permutations of the deck, the lists keep their head-line rule, IsBusy
// agrees with the controls; the window never closes during a step.
//
// QZ_MONKEY_SEEDS (comma-separated) and QZ_MONKEY_ACTIONS (per seed) change
// the defaults; QZ_MONKEY_TRACE=1 prints every action as it happens.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <deque>
#include <random>

#include "about_box.h"
#include "captions.h"
#include "card_grid.h"
#include "config.h"
#include "hex_table.h"
#include "pattern_editor.h"
#include "progress_window.h"
#include "qt_text.h"
#include "result_list.h"
#include "results.h"
#include "run_control.h"
#include "window_session.h"

namespace {

constexpr int kDefaultActionsPerSeed = 5000;
const QList<quint64> kDefaultSeeds = {1009, 2027, 3041, 4057};

QList<quint64> Seeds() {
  const QByteArray env = qgetenv("QZ_MONKEY_SEEDS");
  if (env.isEmpty()) return kDefaultSeeds;
  QList<quint64> seeds;
  for (const QByteArray& part : env.split(',')) seeds << part.trimmed().toULongLong();
  return seeds;
}

int ActionsPerSeed() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("QZ_MONKEY_ACTIONS", &ok);
  return ok && n > 0 ? n : kDefaultActionsPerSeed;
}

// The cards of a chain as sorted two-letter texts.
QList<QByteArray> CardsOf(const qz::Chain& c) {
  QList<QByteArray> cards;
  for (int i = 0; i <= c.last; ++i) cards << QByteArray().append(char(c.cards[i].rank)).append(char(c.cards[i].suit));
  std::sort(cards.begin(), cards.end());
  return cards;
}

QList<QByteArray> CardsOf(const qz::Text& deckText) {
  QList<QByteArray> cards;
  for (const QByteArray& card : QByteArray::fromStdString(deckText).split(' '))
    if (!card.isEmpty()) cards << card;
  std::sort(cards.begin(), cards.end());
  return cards;
}

bool IsHead(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

class Monkey {
 public:
  Monkey(quint64 seed, bool trace) : rng_(seed), seed_(seed), trace_(trace) {}

  // Runs `actions` actions at the top level, over as many program sessions as
  // the closes make. Returns the first fault found, empty when none.
  QString Run(int actions);

  void Inside();  // an action while the engine works on the worker

  int64_t topActions = 0, innerActions = 0, sessions = 0, runsStarted = 0, steps = 0, dialogs = 0, results = 0,
          searches = 0, searchesBroken = 0, buildsBroken = 0, ticksEnded = 0, refusedCloses = 0;

 private:
  // Session
  void StartSession();
  void EndSession();
  bool closed() const { return !s_ || !s_->window().isVisible(); }

  // Random choices
  int Pick(int n) { return int(rng_() % uint64_t(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }
  template <class T>
  const T& OneOf(const QList<T>& items) {
    return items[Pick(int(items.size()))];
  }

  // Top-level actions
  void Act();
  void ClickKey();
  void ClickButton(const char* name);
  void SelectAndDelete();
  void ToggleCheckBox();
  void MenuCommand();
  void RightClickList();
  void MoveOverList();
  void LetTimePass();
  void OpenFilterDialog();
  void OpenOptionsDialog();
  void OpenAboutBox();
  void OpenHexTable();
  void CloseBox();

  // Inside the dialogs, once their modal loop runs.
  void DriveFilterDialog(int left);
  void DriveOptionsDialog(int left);
  template <class D>
  void WhenShown(D* dialog, std::function<void()> act, int attempts = 200);

  void Note(const QString& what);
  void Fail(const QString& what);
  void Check(bool inside);
  void CheckClose(bool accepted, bool wasBusy);
  QString FileAnswer(QFileDialog& dialog);

  std::mt19937_64 rng_;
  quint64 seed_;
  bool trace_;
  std::unique_ptr<WindowSession> s_;
  std::unique_ptr<QObject> answerer_;  // answers the break confirmation at random
  std::vector<QPushButton*> keys_;
  std::deque<QString> trail_;
  // Every deck this session had: the Options dialog changes the deck, and
  // triedChain keeps the old one until the next tick draws from the new.
  QSet<QList<QByteArray>> decks_;
  QString fault_;
  int sinceTop_ = 0;  // actions inside a tick since the last other one
  int64_t seenRN_ = 0, seenSearches_ = 0;
  struct Widgets {
    QPushButton* btRun;
    QPushButton* btStep;
    QLineEdit* edit1;
    QGroupBox* groupBox2;
    QGroupBox* groupBox5;
    QGroupBox* groupBox6;
    QListView* listBox1;
    QListView* listBox2;
    QMenu* popup;
    std::vector<QWidget*> frozen;  // by a Run or a step, BtStep the last
  } w_ = {};
};

// Answers each showing of the break confirmation, Yes or No at random.
class ConfirmationAnswerer : public QObject {
 public:
  ConfirmationAnswerer(BreakConfirmation* confirmation, std::function<bool()> yes)
      : confirmation_(confirmation), yes_(std::move(yes)) {
    confirmation_->installEventFilter(this);
  }
  int64_t yeses = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == confirmation_ && event->type() == QEvent::Show) {
      const bool yes = yes_();
      yeses += yes;
      AnswerConfirmation(confirmation_, yes);
    }
    return false;
  }

 private:
  BreakConfirmation* confirmation_;
  std::function<bool()> yes_;
};

// ---------------------------------------------------------------------------
// Sessions

void Monkey::StartSession() {
  ++sessions;
  const quint64 sessionSeed = seed_ * 1000 + quint64(sessions);
  s_ = std::make_unique<WindowSession>(sessionSeed, [this](const QString& dir) {
    // Short tries and small lists; the dialogs change them. Every other session
    // starts with the pattern search on and a few cells of the pattern set.
    qz::Engine other;
    other.settings.shuffleDepth = 200;
    other.settings.clearThreshold = OneOf(QList<int32_t>{300, 300, 20, 0});
    other.settings.variantMode = Chance(30) ? qz::VariantMode::kMany : qz::VariantMode::kOne;
    if (sessions % 2 == 1) {
      other.settings.patternSearchOn = 1;
      for (int cells = 1 + Pick(4); cells > 0; --cells)
        other.settings.smPattern[Pick(4)][Pick(9)] = uint8_t(1 + Pick(2));
    }
    QVERIFY(qz::WriteConfiguration(other.settings, other.deck, QDir(dir).filePath("qzc.cfg").toStdString()));
    QFile junk(QDir(dir).filePath("junk.qzt"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (int i = 0; i < 300; ++i) bytes += char(rng_() % 256);
    junk.write(bytes);
    junk.close();
    QVERIFY(QDir(dir).mkdir("folder"));
  });
  s_->fileAnswer = [this](QFileDialog& dialog) { return FileAnswer(dialog); };
  answerer_ = std::make_unique<ConfirmationAnswerer>(s_->forms.breakConfirmation, [this] { return Chance(80); });
  w_.btRun = s_->button("BtRun");
  w_.btStep = s_->button("BtStep");
  w_.edit1 = s_->find<QLineEdit>("Edit1");
  w_.groupBox2 = s_->find<QGroupBox>("GroupBox2");
  w_.groupBox5 = s_->find<QGroupBox>("GroupBox5");
  w_.groupBox6 = s_->find<QGroupBox>("GroupBox6");
  w_.listBox1 = s_->find<QListView>("ListBox1");
  w_.listBox2 = s_->find<QListView>("ListBox2");
  w_.popup = s_->find<QMenu>("PopupMenu1");
  w_.frozen.clear();
  for (const char* name :
       {"BtChange", "BtDelSel", "BtClearTask", "BtClearResults", "CheckBox2", "CheckBox3", "CheckBox4", "BtStep"})
    w_.frozen.push_back(s_->find<QWidget>(name));
  seenRN_ = seenSearches_ = 0;
  keys_.assign(qz::kGridKeys, nullptr);
  for (int i = 0; i < qz::kGridKeys; ++i)
    keys_[size_t(i)] = s_->find<QPushButton>(qPrintable(QString("CardKey%1").arg(i)));
  Note(QString("session %1, seed %2").arg(sessions).arg(sessionSeed));
}

void Monkey::EndSession() {
  answerer_.reset();
  s_.reset();
}

QString Monkey::Run(int actions) {
  StartSession();
  while (topActions < actions && fault_.isEmpty()) {
    if (closed()) {
      EndSession();
      StartSession();
    }
    ++topActions;
    // While the engine works on the worker, some actions aim at what it does.
    if (s_->window().EngineInUse() && Chance(30)) {
      Inside();
    } else {
      sinceTop_ = 0;
      Act();
    }
    if (!closed()) QCoreApplication::processEvents();
    if (!closed() && fault_.isEmpty()) Check(false);
  }
  // A Run or a step left on ends here, as a user would end it (a Yes to the
  // confirmation, if one is asked).
  if (fault_.isEmpty() && !closed() && s_->window().Busy()) {
    answerer_ = std::make_unique<ConfirmationAnswerer>(s_->forms.breakConfirmation, [] { return true; });
    for (int k = 0; k < 30000 && !closed() && s_->window().Busy(); ++k) {
      QPushButton* stop = w_.btRun->text() == "Stop" ? w_.btRun : w_.btStep;
      if (stop->isEnabled() && k % 100 == 0) stop->click();
      QTest::qWait(1);
    }
    if (!closed() && s_->window().Busy()) Fail("the work did not stop");
    if (!closed()) Check(false);
  }
  EndSession();
  return fault_;
}

// ---------------------------------------------------------------------------
// Top-level actions

void Monkey::Act() {
  struct Weighted {
    int weight;
    void (Monkey::*action)();
  };
  static const Weighted actions[] = {
      {26, &Monkey::ClickKey},      {16, &Monkey::LetTimePass},     {5, &Monkey::SelectAndDelete},
      {4, &Monkey::ToggleCheckBox}, {6, &Monkey::MenuCommand},      {5, &Monkey::RightClickList},
      {2, &Monkey::MoveOverList},   {3, &Monkey::OpenFilterDialog}, {2, &Monkey::OpenOptionsDialog},
      {1, &Monkey::OpenAboutBox},   {1, &Monkey::OpenHexTable},
  };
  int total = 0;
  for (const Weighted& w : actions) total += w.weight;
  // Buttons get their own share, Run and step most.
  if (Chance(25)) {
    static const QList<const char*> buttons = {"BtRun",    "BtRun",          "BtRun",   "BtRun",
                                               "BtStep",   "BtStep",         "BtStep",  "BtClearTask",
                                               "BtDelSel", "BtClearResults", "BtChange"};
    ClickButton(OneOf(buttons));
    return;
  }
  if (Pick(800) == 0) return CloseBox();
  int r = Pick(total);
  for (const Weighted& w : actions) {
    if (r < w.weight) return (this->*w.action)();
    r -= w.weight;
  }
}

void Monkey::ClickKey() {
  std::vector<int> shown;
  for (int i = 0; i < qz::kGridKeys; ++i)
    if (keys_[size_t(i)] && keys_[size_t(i)]->isVisible()) shown.push_back(i);
  if (shown.empty()) return;
  // A gap or an any-card key now and then, so that tasks get complete.
  int i = shown[size_t(Pick(int(shown.size())))];
  if (Chance(12)) i = qz::FindKeyByCaption(s_->e().grid, Chance(70) ? "**" : "??");
  if (i < 0 || !keys_[size_t(i)]) return;
  Note("key " + keys_[size_t(i)]->text());
  QTest::mouseClick(keys_[size_t(i)], Qt::LeftButton);
}

void Monkey::ClickButton(const char* name) {
  QPushButton* button = s_->button(name);
  Note(QString("button %1 (%2)").arg(name, button->isEnabled() ? "enabled" : "disabled"));
  const bool running = w_.btRun->text() == "Stop";
  if (button->isEnabled() && QByteArray(name) == "BtRun" && !running) ++runsStarted;
  if (button->isEnabled() && QByteArray(name) == "BtStep") ++steps;
  if (QByteArray(name) == "BtChange" && button->isEnabled()) {
    ++dialogs;
    WhenShown(s_->forms.filterDialog, [this] { DriveFilterDialog(1 + Pick(6)); });
  }
  QTest::mouseClick(button, Qt::LeftButton);
  if (QByteArray(name) == "BtChange" && s_->forms.filterDialog->isVisible()) Fail("the filter dialog stayed open");
}

void Monkey::SelectAndDelete() {
  auto* edit = s_->find<QLineEdit>("Edit1");
  const int length = int(edit->text().size());
  const int start = Pick(length + 1);
  const int count = Pick(std::min(9, length - start) + 1);
  Note(QString("select %1+%2 of \"%3\"").arg(start).arg(count).arg(edit->text()));
  edit->setSelection(start, count);
  QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(2, 2));
  if (Chance(70)) QTest::mouseClick(s_->button("BtDelSel"), Qt::LeftButton);
}

void Monkey::ToggleCheckBox() {
  const char* name = OneOf(QList<const char*>{"CheckBox2", "CheckBox3", "CheckBox4"});
  Note(QString("check box %1").arg(name));
  QTest::mouseClick(s_->find<QCheckBox>(name), Qt::LeftButton);
}

void Monkey::MenuCommand() {
  const char* name = OneOf(QList<const char*>{"Open1", "Open1", "Save1", "Save1", "Options1", "About1"});
  if (QByteArray(name) == "Options1") return OpenOptionsDialog();
  if (QByteArray(name) == "About1") return OpenAboutBox();
  Note(QString("menu %1").arg(name));
  const int before = s_->fileDialogs;
  const bool busy = s_->window().Busy();
  s_->find<QAction>(name)->trigger();
  if (busy && s_->fileDialogs != before) Fail(QString("%1 asked for a file while busy").arg(name));
}

void Monkey::OpenOptionsDialog() {
  const bool busy = s_->window().Busy();
  Note(QString("menu Options1%1").arg(busy ? " (busy)" : ""));
  if (!busy) {
    ++dialogs;
    WhenShown(s_->forms.optionsDialog, [this] { DriveOptionsDialog(1 + Pick(7)); });
  }
  s_->find<QAction>("Options1")->trigger();
  if (s_->forms.optionsDialog->isVisible()) Fail("the Options dialog stayed open");
}

void Monkey::OpenAboutBox() {
  const bool busy = s_->window().Busy();
  Note(QString("menu About1%1").arg(busy ? " (busy)" : ""));
  bool shown = false;
  if (!busy) {
    ++dialogs;
    WhenShown(s_->forms.aboutBox, [this, &shown] {
      shown = true;
      if (Chance(50))
        s_->forms.aboutBox->findChild<QPushButton*>("Button1")->click();
      else
        s_->forms.aboutBox->reject();
    });
  }
  s_->find<QAction>("About1")->trigger();
  if (busy == shown) Fail(busy ? "About opened while busy" : "About did not open");
}

// The hex table through the filter dialog's "set" of a random suit.
void Monkey::OpenHexTable() {
  if (!s_->button("BtChange")->isEnabled()) return ClickButton("BtChange");
  Note("hex table through the filter dialog");
  ++dialogs;
  WhenShown(s_->forms.filterDialog, [this] {
    auto* set = s_->forms.filterDialog->findChild<QPushButton*>(QString("SetButton%1").arg(1 + Pick(4)));
    if (set && set->isVisible() && set->isEnabled()) {
      WhenShown(s_->forms.hexTable, [this] {
        HexTable* table = s_->forms.hexTable;
        if (Chance(25)) return table->reject();
        const QWidget* box = table->findChild<QWidget*>("PaintBox1");
        table->PointAt(Pick(box->width() + 40) - 20, Pick(box->height() + 40) - 20);
        table->PickPointed();
        if (table->isVisible()) table->reject();  // released outside the table
      });
      set->click();
      if (s_->forms.hexTable->isVisible()) Fail("the hex table stayed open");
    }
    DriveFilterDialog(Pick(3));
  });
  QTest::mouseClick(s_->button("BtChange"), Qt::LeftButton);
}

void Monkey::OpenFilterDialog() { ClickButton("BtChange"); }

void Monkey::RightClickList() {
  const int list = 1 + Pick(2);
  auto* view = s_->find<QListView>(list == 1 ? "ListBox1" : "ListBox2");
  const int rows = view->model()->rowCount();
  QPoint at(Pick(view->viewport()->width()), Pick(view->viewport()->height()));
  if (rows > 0 && Chance(80)) {
    const QModelIndex index = view->model()->index(Pick(rows), 0);
    view->scrollTo(index);
    at = view->visualRect(index).center();
  }
  const qz::ResultMark before = s_->e().resultMark;  // written by the window's thread only
  const bool busy = s_->window().Busy();
  Note(QString("right-click list %1 at %2,%3 of %4 rows").arg(list).arg(at.x()).arg(at.y()).arg(rows));
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
  auto* menu = s_->find<QMenu>("PopupMenu1");
  if (busy && (menu->isVisible() || s_->e().resultMark.list != before.list || s_->e().resultMark.item != before.item))
    Fail("a right-click picked a result while busy");
  if (!menu->isVisible()) return;
  menu->hide();
  const char* command = OneOf(QList<const char*>{"Save2", "Saveallresults1", nullptr});
  if (!command) return;
  QAction* action = s_->find<QAction>(command);
  Note(QString("popup %1 (%2)").arg(command, action->isEnabled() ? "enabled" : "disabled"));
  if (action->isEnabled()) action->trigger();
}

void Monkey::MoveOverList() {
  auto* view = s_->find<QListView>(Chance(50) ? "ListBox1" : "ListBox2");
  const QPoint at(Pick(view->viewport()->width()), Pick(view->viewport()->height()));
  Note(QString("move over %1").arg(view->objectName()));
  QTest::mouseMove(view->viewport(), at);
}

// Lets the timer tick: with a Run on, each turn of the event loop is a tick.
void Monkey::LetTimePass() {
  if (Chance(20)) {
    const int ms = 1 + Pick(30);
    Note(QString("wait %1 ms").arg(ms));
    QTest::qWait(ms);
    return;
  }
  const int turns = 1 + Pick(12);
  Note(QString("%1 turns of the event loop").arg(turns));
  for (int k = 0; k < turns && !closed(); ++k) QCoreApplication::processEvents();
}

// A step holds the window; during a Run, Quit asks whether to stop it (the
// answerer says Yes or No) and the close box closes.
void Monkey::CloseBox() {
  const bool stepping = w_.btStep->text() == "stop";
  const bool quit = Chance(50);
  Note(quit ? "menu Quit1" : "close box");
  // Both ask during a Run, and do what the answer said.
  const int64_t yeses = static_cast<ConfirmationAnswerer*>(answerer_.get())->yeses;
  const bool running = w_.btRun->text() == "Stop";
  bool accepted = false;
  if (quit) {
    s_->find<QAction>("Quit1")->trigger();
    accepted = closed();
  } else {
    accepted = s_->window().close();
  }
  const bool answeredYes = static_cast<ConfirmationAnswerer*>(answerer_.get())->yeses > yeses;
  if (running && accepted != answeredYes) Fail("closing during a Run did not do what the answer said");
  CheckClose(accepted, stepping);
}

void Monkey::CheckClose(bool accepted, bool wasBusy) {
  if (accepted && wasBusy) Fail("the window closed while busy");
  if (!accepted && wasBusy) ++refusedCloses;
  if (!accepted) return;
  if (!QFile::exists(s_->dir.filePath("qzc.cfg"))) Fail("closed without writing qzc.cfg");
  if (QFile::exists(s_->dir.filePath("variants"))) Fail("closed without removing the variants file");
  if (s_->e().run.RunOn()) Fail("closed with a Run on");
}

// ---------------------------------------------------------------------------
// Dialogs

template <class D>
void Monkey::WhenShown(D* dialog, std::function<void()> act, int attempts) {
  QTimer::singleShot(0, dialog, [this, dialog, act = std::move(act), attempts] {
    if (dialog->isVisible()) return act();
    if (attempts > 0) return WhenShown(dialog, act, attempts - 1);
    Fail(QString("%1 did not show").arg(dialog->objectName()));
  });
}

void Monkey::DriveFilterDialog(int left) {
  FilterDialog* d = s_->forms.filterDialog;
  if (!d->isVisible()) return;
  if (left <= 0) {
    Note("filter dialog closed");
    if (Chance(70))
      d->findChild<QPushButton*>("Button1")->click();
    else
      d->reject();
    return;
  }
  auto combo = [d](const char* name) { return d->findChild<QComboBox*>(name); };
  switch (Pick(10)) {
    case 9: {
      // The pattern search on, with a cell of the pattern set.
      Note("filter pattern search on");
      auto* sm = d->findChild<QCheckBox*>("CheckBox2");
      auto* search = d->findChild<QCheckBox*>("CheckBox4");
      if (!sm->isChecked()) QTest::mouseClick(sm, Qt::LeftButton);
      if (!search->isChecked()) QTest::mouseClick(search, Qt::LeftButton);
      auto* card = d->findChild<QLabel*>(QString("CardLabel%1_%2").arg(1 + Pick(4)).arg(1 + Pick(9)));
      if (card && card->isVisible()) QTest::mouseClick(card, Qt::LeftButton);
      break;
    }
    case 0:
    case 1: {
      const char* name = OneOf(QList<const char*>{"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"});
      Note(QString("filter %1").arg(name));
      QTest::mouseClick(d->findChild<QCheckBox*>(name), Qt::LeftButton);
      break;
    }
    case 2:
      Note("filter RV");
      combo("ComboBox2")->setCurrentIndex(Pick(2));
      break;
    case 3: {
      // Mostly short depths; now and then one that makes every try take seconds.
      const QString depth =
          OneOf(QStringList{"10", "50", "200", "1000", "0", "-5", "x7", "", "99999999999", "2147483647"});
      Note("filter depth " + depth);
      combo("ComboBox3")->setEditText(depth);
      break;
    }
    case 4: {
      const QString limit = OneOf(QStringList{"0", "8", "14", "255", "300", "-3", "1x", ""});
      Note("filter L(F) limit " + limit);
      if (combo("ComboBox4")->isEnabled()) combo("ComboBox4")->setEditText(limit);
      break;
    }
    case 5: {
      auto* box = d->findChild<QCheckBox*>(QString("HbLineBox%1").arg(1 + Pick(6)));
      Note("filter " + box->objectName());
      QTest::mouseClick(box, Qt::LeftButton);
      if (Chance(20)) QTest::mouseClick(d->findChild<QPushButton*>("Button2"), Qt::LeftButton);
      break;
    }
    case 6:
    case 7: {
      auto* card = d->findChild<QLabel*>(QString("CardLabel%1_%2").arg(1 + Pick(4)).arg(1 + Pick(12)));
      if (!card || !card->isVisible()) break;
      Note("pattern " + card->objectName());
      QTest::mouseClick(card, Qt::LeftButton);
      break;
    }
    default: {
      auto* clear = d->findChild<QPushButton*>(QString("ClearButton%1").arg(1 + Pick(4)));
      Note("pattern " + clear->objectName());
      QTest::mouseClick(clear, Qt::LeftButton);
      QWidget* marks = d->patternEditor()->paintBox();
      QTest::mouseClick(marks, Qt::LeftButton, {}, QPoint(Pick(marks->width()), Pick(marks->height())));
      break;
    }
  }
  DriveFilterDialog(left - 1);
}

void Monkey::DriveOptionsDialog(int left) {
  OptionsDialog* d = s_->forms.optionsDialog;
  if (!d->isVisible()) return;
  if (left <= 0) {
    Note("Options dialog closed");
    if (Chance(70))
      d->findChild<QPushButton*>("Button1")->click();
    else
      d->reject();
    return;
  }
  switch (Pick(8)) {
    case 0:
    case 1: {
      // Ranks in use: the deck, the grid and the task follow when it closes.
      auto* box = d->findChild<QCheckBox*>(QString("RankCheckBox%1").arg(1 + Pick(12)));
      Note("options " + box->objectName());
      if (box->isEnabled()) box->click();
      break;
    }
    case 2: {
      const QString threshold = OneOf(QStringList{"0", "-1", "3", "40", "300", "5000", "abc", ""});
      Note("options threshold " + threshold);
      d->findChild<QComboBox*>("ComboBox3")->setEditText(threshold);
      break;
    }
    case 3: {
      const char* name = OneOf(QList<const char*>{"CheckBox1", "CheckBox2", "CheckBox4"});
      Note(QString("options %1").arg(name));
      d->findChild<QCheckBox*>(name)->click();
      if (Chance(50)) d->findChild<QRadioButton*>(Chance(50) ? "RadioButton1" : "RadioButton2")->click();
      break;
    }
    case 4: {
      // A rank clicked, then a place on the lines (or home).
      auto* tabs = d->findChild<QTabWidget*>("PageControl1");
      tabs->setCurrentIndex(1);
      auto* rank = d->findChild<QPushButton*>(QString("RankButton%1").arg(1 + Pick(12)));
      Note("options " + rank->objectName());
      if (rank->isVisible()) QTest::mouseClick(rank, Qt::LeftButton, {}, QPoint(5, 5));
      QWidget* target = Chance(85)
                            ? d->findChild<QWidget*>(QString("TargetCell%1_%2").arg(1 + Pick(6)).arg(1 + Pick(2)))
                            : d->findChild<QWidget*>("Bevel2");
      QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
      break;
    }
    case 5: {
      // A rank dragged to a point of the page.
      auto* rank = d->findChild<QPushButton*>(QString("RankButton%1").arg(1 + Pick(12)));
      if (!rank->isVisible()) break;
      Note("options drag " + rank->objectName());
      QTest::mousePress(rank, Qt::LeftButton, {}, QPoint(4, 4));
      QTest::mouseMove(rank, QPoint(Pick(200) - 60, Pick(160) - 60));
      QTest::mouseRelease(rank, Qt::LeftButton, {}, QPoint(Pick(200) - 60, Pick(160) - 60));
      break;
    }
    case 6:
      Note("options reset to default");
      d->findChild<QPushButton*>("Button2")->click();
      break;
    default:
      Note("options page");
      d->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(Pick(2));
      break;
  }
  DriveOptionsDialog(left - 1);
}

QString Monkey::FileAnswer(QFileDialog& dialog) {
  const bool save = dialog.acceptMode() == QFileDialog::AcceptSave;
  QStringList names = {"", "", "t1.qzt", "t2.qzt", "r1.txt", "folder", "no/such/dir/x.qzt"};
  if (save)
    names << "results.log"
          << "variants";
  else
    names << "junk.qzt"
          << "missing.qzt"
          << "qzc.cfg";
  const QString name = OneOf(names);
  Note(QString("file dialog \"%1\" answered \"%2\"").arg(dialog.windowTitle(), name));
  return name.isEmpty() ? QString() : s_->dir.filePath(name);
}

// ---------------------------------------------------------------------------
// Inside a tick

// The engine is on the worker: Stop, "stop" and Break aimed at what it
// does (a listing or a search asks first; the answerer says Yes or No), or
// something that must do nothing then.
void Monkey::Inside() {
  ++sinceTop_;
  ++innerActions;
  const qz::Activity activity = s_->e().run.activity();
  const bool stepping = w_.btStep->text() == "stop";
  QPushButton* stop = stepping ? w_.btStep : w_.btRun;
  if (Chance(40)) {
    // Time for the work to go on.
    QTest::qWait(1 + Pick(5));
  } else if (activity == qz::Activity::kListing && s_->forms.progressWindow->isVisible() && Chance(50)) {
    Note("inside the build: Break");
    ++buildsBroken;
    s_->forms.progressWindow->findChild<QPushButton*>("Button1")->click();
  } else if (stop->isEnabled() && (sinceTop_ > 6 || Chance(20))) {
    Note(QString("inside (activity %1): %2").arg(int(activity)).arg(stop->objectName()));
    searchesBroken += activity == qz::Activity::kSearching;
    ticksEnded += activity == qz::Activity::kDrawing;
    stop->click();
  } else {
    const qz::Text task = w_.edit1->text().toStdString();
    switch (Pick(5)) {
      case 0:
        CloseBox();
        break;
      case 1:
        MenuCommand();
        break;
      case 2:
        ClickKey();
        break;
      case 3:
        RightClickList();
        break;
      default:
        ClickButton(OneOf(QList<const char*>{"BtClearTask", "BtClearResults", "BtChange", "BtDelSel"}));
        break;
    }
    if (!closed() && w_.edit1->text().toStdString() != task) Fail("the task changed inside a tick");
  }
  if (!closed()) QCoreApplication::processEvents();
  if (fault_.isEmpty() && !closed()) Check(s_->window().EngineInUse());
}

// ---------------------------------------------------------------------------
// Invariants

void Monkey::Note(const QString& what) {
  if (trace_) qInfo("%s", qPrintable(what));
  trail_.push_back(what);
  if (trail_.size() > 60) trail_.pop_front();
}

void Monkey::Fail(const QString& what) {
  if (!fault_.isEmpty()) return;
  fault_ = QString("seed %1, action %2 (%3 inside): %4\nlast actions:\n")
               .arg(seed_)
               .arg(topActions)
               .arg(innerActions)
               .arg(what);
  for (const QString& line : trail_) fault_ += "  " + line + "\n";
}

void Monkey::Check(bool inside) {
  auto fail = [&](const QString& what) { Fail(QString(inside ? "inside a tick: " : "") + what); };
  QPushButton* btRun = w_.btRun;
  QPushButton* btStep = w_.btStep;
  // While the engine works on the worker only the window is looked at.
  inside = s_->window().EngineInUse();
  if (inside) {
    const bool stepping = btStep->text() == "stop";
    if (!stepping && btRun->text() != "Stop") return fail("the engine works with neither a Run nor a step on");
    if (stepping && btRun->isEnabled()) return fail("a step with BtRun enabled");
    for (QWidget* control : w_.frozen)
      if (control->isEnabled() && control != btStep) return fail(control->objectName() + " enabled while busy");
    for (QPushButton* key : keys_)
      if (key && key->isVisible() && key->isEnabled()) return fail(key->objectName() + " enabled while busy");
    if (w_.popup->isVisible()) return fail("the popup menu stayed open");
    return;
  }
  qz::Engine& e = s_->e();
  const qz::RunState& run = e.run;

  // Counted across the clearings, for the figures.
  results += run.RN >= seenRN_ ? run.RN - seenRN_ : run.RN;
  searches += run.searchCount >= seenSearches_ ? run.searchCount - seenSearches_ : run.searchCount;
  seenRN_ = run.RN;
  seenSearches_ = run.searchCount;

  // The chains.
  const QList<QByteArray> deck = CardsOf(e.deck.deckText);
  decks_.insert(deck);
  if (CardsOf(e.preparedChain) != deck)
    return fail("preparedChain is not a permutation of the deck: " + ToQ(qz::ChainCards(e.preparedChain)));
  const qz::Chain& prepared = e.preparedChain;
  for (int i = 0; i <= prepared.last; ++i) {
    const int r = prepared.rankIndex[i], u = prepared.suitIndex[i];
    if (r < 1 || r > int(e.settings.rankLetters.size()) || u < 1 || u > int(e.deck.suitsInUse.size()) ||
        prepared.cards[i].rank != uint8_t(e.settings.rankLetters[size_t(r - 1)]) ||
        prepared.cards[i].suit != uint8_t(e.deck.suitsInUse[size_t(u - 1)]))
      return fail(QString("preparedChain's indices at %1 do not name its card").arg(i));
  }
  if (e.triedChain.last >= 0 && !decks_.contains(CardsOf(e.triedChain)))
    return fail("triedChain is not a permutation of a deck");

  // The lists: a head line on top, no empty line.
  for (const qz::ResultList* list : {&e.allResults, &e.filteredResults}) {
    if (list->empty()) continue;
    if (!IsHead(list->line(0))) return fail("a list does not start with a head line");
    const int64_t upTo = topActions % 50 == 0 ? list->size() : std::min<int64_t>(list->size(), 40);
    for (int64_t k = 0; k < upTo; ++k)
      if (list->line(k).empty()) return fail(QString("an empty line at %1").arg(k));
  }
  if (topActions % 50 == 0) {
    const int64_t heads = qz::ResultCount(e.allResults), filteredHeads = qz::ResultCount(e.filteredResults);
    // The clearing at the threshold zeroes RN after the result that passed it
    // was counted, then lists that result: one more than RN.
    if (heads > run.RN + 1) return fail(QString("%1 results listed, RN %2").arg(heads).arg(run.RN));
    if (filteredHeads != run.filteredCount)
      return fail(QString("%1 filtered results listed, count %2").arg(filteredHeads).arg(run.filteredCount));
  }
  if (run.RN < 0 || run.CN < 0 || run.filteredCount < 0) return fail("a negative counter");

  // The controls against the switches.
  if (run.InRun() != (btRun->text() == "Stop")) return fail("BtRun reads \"" + btRun->text() + "\"");
  if (run.IsBusy() != s_->window().Busy()) return fail("the engine and the window disagree on being busy");
  if (run.IsBusy()) {
    for (QWidget* control : w_.frozen)
      if (control->isEnabled()) return fail(control->objectName() + " enabled while busy");
    for (QPushButton* key : keys_)
      if (key && key->isVisible() && key->isEnabled()) return fail(key->objectName() + " enabled while busy");
  }
  if (w_.popup->isVisible()) return fail("the popup menu stayed open");
  if (run.activity() != qz::Activity::kIdle) return fail("the engine is idle but its activity is not");
  if (run.InTick() || run.InStep() || run.TickEnded()) return fail("a tick or a step outlived its action");
  if (btStep->text() != "step") return fail("BtStep reads \"" + btStep->text() + "\"");
  for (QWidget* w : std::initializer_list<QWidget*>{s_->forms.filterDialog, s_->forms.hexTable, s_->forms.aboutBox,
                                                    s_->forms.optionsDialog, s_->forms.breakConfirmation})
    if (w->isVisible()) return fail(w->objectName() + " stayed open");
  if (run.InRun()) {
    if (!btRun->isEnabled()) return fail("BtRun disabled during a Run");
    return;
  }
  // Idle: the controls follow the task and the grid.
  for (QWidget* control : w_.frozen)
    if (control != btStep && control->objectName() != "BtDelSel" && !control->isEnabled())
      return fail(control->objectName() + " disabled when idle");
  if (btRun->isEnabled() != e.grid.taskComplete || btStep->isEnabled() != e.grid.taskComplete)
    return fail("Run and step do not follow the task's completeness");
  for (int i = 0; i < qz::kGridKeys; ++i) {
    const qz::GridKey& key = e.grid.keys[size_t(i)];
    QPushButton* button = keys_[size_t(i)];
    if (button->isVisible() != key.shown || (key.shown && button->isEnabled() != key.enabled))
      return fail(QString("%1 (%2) disagrees with the grid").arg(button->objectName(), button->text()));
  }
  if (w_.edit1->text() != ToQ(e.task)) return fail("Edit1 does not show the task");
  if (w_.groupBox2->title() != TaskCaptionText(e.grid.taskLength)) return fail("the task caption is stale");
  if (s_->forms.progressWindow->isVisible()) return fail("the progress window stayed open");
  if (topActions % 25 == 0) {
    s_->window().FlushDisplay();
    if (w_.groupBox6->title() != ResultsCaptionText(e.run.RN, e.run.CN)) return fail("the results caption is stale");
    if (w_.groupBox5->title() != FilteredCaptionText(e.run.filteredCount)) return fail("the filtered caption is stale");
    if (w_.listBox1->model()->rowCount() != int(e.allResults.size()) ||
        w_.listBox2->model()->rowCount() != int(e.filteredResults.size()))
      return fail("a list view disagrees with its list");
  }
}

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns at every popup and modal dialog that it cannot
// grab the keyboard or raise a window; thousands of those would crowd out the
// messages that matter.
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  previousHandler(type, context, message);
}

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    previousHandler = qInstallMessageHandler(DropPlatformNoise);
  }
  void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
  void randomActionsKeepTheInvariants();
};

void MonkeyTest::randomActionsKeepTheInvariants() {
  const bool trace = qEnvironmentVariableIntValue("QZ_MONKEY_TRACE") != 0;
  const int perSeed = ActionsPerSeed();
  QElapsedTimer clock;
  clock.start();
  int64_t total = 0, inner = 0;
  for (const quint64 seed : Seeds()) {
    QElapsedTimer seedClock;
    seedClock.start();
    Monkey monkey(seed, trace);
    const QString fault = monkey.Run(perSeed);
    qInfo(
        "seed %llu: %lld actions, %lld inside ticks, %lld sessions, %lld runs, %lld steps, %lld dialogs, "
        "%lld results, %lld pattern searches, %lld searches and %lld builds broken, %lld deep ticks ended, "
        "%lld closes refused, %.1f s",
        seed, qlonglong(monkey.topActions), qlonglong(monkey.innerActions), qlonglong(monkey.sessions),
        qlonglong(monkey.runsStarted), qlonglong(monkey.steps), qlonglong(monkey.dialogs), qlonglong(monkey.results),
        qlonglong(monkey.searches), qlonglong(monkey.searchesBroken), qlonglong(monkey.buildsBroken),
        qlonglong(monkey.ticksEnded), qlonglong(monkey.refusedCloses), double(seedClock.elapsed()) / 1000);
    if (!fault.isEmpty()) qWarning("%s", qPrintable(fault));  // in full: the failure message is cut short
    QVERIFY2(fault.isEmpty(), qPrintable(fault.section('\n', 0, 0)));
    total += monkey.topActions;
    inner += monkey.innerActions;
  }
  qInfo("%lld actions and %lld inside ticks in %.1f s", qlonglong(total), qlonglong(inner),
        double(clock.elapsed()) / 1000);
}

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
