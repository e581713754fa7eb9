/*
 * Runs the options dialog, which edits the engine's settings and deck directly. showEvent loads
 * the controls from the settings, the output options are written back as they change, and done
 * collects the ranks, suits and line assignment however the window closes. On the second page the
 * positions of the rank buttons are the working state: a move changes positions first, then
 * AssignmentFromButtons reads them into lineAssignment and UpdateAssignmentStatus judges whether
 * the assignment is complete. A rank moves either by dragging or by a click on it followed by a
 * click on a target.
 */
#include "Unit6.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "engine.h"
#include "options_drawing.h"
#include "qt_text.h"

namespace {

constexpr int kClientWidth = 305;
constexpr int kClientHeight = 386;
constexpr int kPageHeight = 149;  // H: the page area of PageControl1
constexpr QSize kCellSize(22, 20);

// The parent given here owns the widget and deletes it, so callers keep plain pointers.
template <class W>
W* Make(QWidget* parent, const QString& name, QRect place) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setGeometry(place);
  return w;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(at);
  label->adjustSize();
  return label;
}

QString Letter(char c) { return ToQ(qz::Text(1, c)); }

// Rounds half of a size to the nearest integer, ties to even.
int HalfOf(int size) {
  const int half = size / 2;
  if (size % 2 == 0) return half;
  // With 7 the quotient 3 is odd and 3.5 becomes 4; with 5 the quotient 2 is even and 2.5 becomes
  // 2.
  return half % 2 == 0 ? half : half + 1;
}

}  // namespace

// The base handler is not called here or for the release below; both events are passed on as
// signals in the button's own coordinates, which DragMove relies on.
void TModifiedButton::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->position().toPoint()); }
void TModifiedButton::mouseReleaseEvent(QMouseEvent* event) { emit mouseReleased(event->position().toPoint()); }
void TModifiedButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  emit mouseLeft();
}

// A rank's button: a press anywhere on it picks the rank up.
class RankButton : public QPushButton {
 public:
  RankButton(int valency, std::function<void(int, QPoint)> pickUp, QWidget* parent)
      : QPushButton(parent), valency_(valency), pickUp_(std::move(pickUp)) {}

 protected:
  // The base handler is skipped, so the press does not put this button in its pressed state;
  // RankPickUp hides it and DragButton takes over.
  void mousePressEvent(QMouseEvent* event) override { pickUp_(valency_, event->position().toPoint()); }

 private:
  int valency_;
  std::function<void(int, QPoint)> pickUp_;
};

// A target cell; a click on it places the rank clicked before.
class TargetCell : public QFrame {
 public:
  TargetCell(std::function<void()> click, QWidget* parent) : QFrame(parent), click_(std::move(click)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { click_(); }

 private:
  std::function<void()> click_;
};

TForm6::TForm6(qz::Engine& engine, QWidget* parent) : QDialog(parent), e_(engine) {
  setObjectName("Form6");
  setWindowTitle("Options");
  setFixedSize(kClientWidth, kClientHeight);
  // Set before the controls are made, because a change of ComboBox3's text may call it, and
  // calling an empty std::function throws.
  message_ = [](QWidget* p, const QString& text) { QMessageBox::warning(p, QApplication::applicationName(), text); };
  CreateControls();
  ComboBox3->setEditText(QString::number(e_.settings.clearThreshold));
  CreateRunTimeControls();
  // The picture of an incomplete assignment until the first opening; the
  // engine's flag stays the configuration's.
  complete_ = false;
  Image1->update();
  e_.deck.workSuits = e_.deck.SuitScale;
}

void TForm6::CreateControls() {
  Label1 = MakeLabel(this, "Label1", "1. Defs:", {10, 13});
  ComboBox1 = Make<QComboBox>(this, "ComboBox1", {62, 9, 64, 22});
  ComboBox1->addItems({"Ru", "En"});
  ComboBox1->setEnabled(false);
  Button2 = Make<QPushButton>(this, "Button2", {178, 8, 118, 24});
  Button2->setText("Reset to default");
  Bevel1 = Make<QFrame>(this, "Bevel1", {4, 38, 297, 2});
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Raised);

  PageControl1 = Make<QTabWidget>(this, "PageControl1", {8, 46, 289, 180});
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  // Both page titles must show in the dialog's width.
  QFont tabs = PageControl1->tabBar()->font();
  tabs.setPixelSize(11);
  PageControl1->tabBar()->setFont(tabs);
  PageControl1->setUsesScrollButtons(false);
  PageControl1->addTab(TabSheet1, "2. Sympathies \\ Valencies");
  PageControl1->addTab(TabSheet2, "Valencies to lines");
  PaintBox1 = new TickGridBox(this, TabSheet1);
  PaintBox1->setGeometry(0, 0, 285, kPageHeight + 4);
  Label4 = MakeLabel(TabSheet2, "Label4", "Unassigned:", {10, 12});
  // A click on the box of home cells sends the rank clicked before home.
  Bevel2 = new TargetCell([this] { SendSelectedHome(); }, TabSheet2);
  Bevel2->setObjectName("Bevel2");
  Bevel2->setGeometry(9, 34, 68, 82);
  Bevel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  Bevel4 = Make<QFrame>(this, "Bevel4", {4, 232, 297, 2});
  Bevel4->setFrameStyle(QFrame::HLine | QFrame::Raised);
  Label2 = MakeLabel(this, "Label2", "3. Results output:", {10, 238});
  CheckBox1 = Make<QCheckBox>(this, "CheckBox1", {20, 255, 270, 18});
  CheckBox1->setText("mark transits by \"<\", \">\"");
  CheckBox2 = Make<QCheckBox>(this, "CheckBox2", {20, 274, 270, 18});
  CheckBox2->setText("mark static elements by:");
  RadioButton1 = Make<QRadioButton>(this, "RadioButton1", {40, 292, 50, 18});
  RadioButton1->setText("\"!\"");
  RadioButton1->setEnabled(false);
  RadioButton2 = Make<QRadioButton>(this, "RadioButton2", {100, 292, 90, 18});
  RadioButton2->setText("\"[\", \"]\"");
  RadioButton2->setEnabled(false);
  CheckBox4 = Make<QCheckBox>(this, "CheckBox4", {20, 311, 200, 18});
  CheckBox4->setText("delete spaces");
  Label6 = MakeLabel(this, "Label6", "Clear at RN > ", {20, 334});
  ComboBox3 = Make<QComboBox>(this, "ComboBox3", {110, 330, 90, 22});
  ComboBox3->setEditable(true);
  for (int n = 1; n <= 10; ++n) ComboBox3->addItem(QString::number(1000 * n));
  // This runs before ComboBox3Change is connected, so the 5000 does not overwrite the configured
  // threshold.
  ComboBox3->setEditText("5000");
  Button1 = Make<QPushButton>(this, "Button1", {115, 358, 75, 25});
  Button1->setText("Ok");
  Button1->setDefault(true);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // The short interval lets a cancelled drag be settled almost at once, but outside the mouse
  // event that cancelled it.
  Timer1->setInterval(1);

  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
  connect(PageControl1, &QTabWidget::currentChanged, PaintBox1, qOverload<>(&QWidget::update));
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { e_.settings.markTransits = on ? 1 : 0; });
  connect(CheckBox2, &QCheckBox::toggled, this, &TForm6::CheckBox2Click);
  // clicked, unlike toggled, is not emitted by setChecked, so loading or clearing the radio
  // buttons in code leaves markStatic alone.
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { e_.settings.markStatic = 1; });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { e_.settings.markStatic = 2; });
  connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) { e_.settings.deleteSpaces = on ? 1 : 0; });
  connect(ComboBox3, &QComboBox::editTextChanged, this, &TForm6::ComboBox3Change);
  connect(Timer1, &QTimer::timeout, this, &TForm6::Timer1Timer);
}

// Home cells fill rows of three from the highest valency down: 12 sits at (10, 35), 10 at (54, 35)
// and 1 at (54, 95). Each rank has its own home, and button positions are compared with it
// exactly.
QPoint TForm6::HomeCell(int valency) { return {((12 - valency) % 3) * 22 + 10, ((12 - valency) / 3) * 20 + 35}; }

QPoint TForm6::TargetCellAt(int line, int target) { return {target == 1 ? 120 : 240, kPageHeight - 20 * line - 15}; }

void TForm6::CreateRunTimeControls() {
  const qz::Text& scale = e_.deck.ValencyScale;
  for (int k = 1; k <= 12; ++k) {
    auto* box = Make<QCheckBox>(TabSheet1, QString("RankCheckBox%1").arg(k), {20 * k + 20, 10, 16, 16});
    box->setProperty("Tag", k);
    connect(box, &QCheckBox::toggled, this, [this, k] { RankToggle(k); });
    rankBoxes_[k - 1] = box;
    rankLabels_[k - 1] =
        MakeLabel(TabSheet1, QString("RankLabel%1").arg(k), Letter(scale[size_t(k - 1)]), {20 * k + 23, 26});
    auto* button = new RankButton(
        k, [this](int v, QPoint pos) { RankPickUp(v, pos); }, TabSheet2);
    button->setObjectName(QString("RankButton%1").arg(k));
    button->setGeometry(QRect(HomeCell(k), kCellSize));
    button->setText(Letter(scale[size_t(k - 1)]));
    button->setProperty("Tag", k);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    rankButtons_[k - 1] = button;
  }
  DragButton = Make<TModifiedButton>(TabSheet2, "DragButton", QRect({0, 0}, kCellSize));
  DragButton->setFocusPolicy(Qt::NoFocus);
  DragButton->hide();
  connect(DragButton, &TModifiedButton::mouseMoved, this, &TForm6::DragMove);
  connect(DragButton, &TModifiedButton::mouseReleased, this, &TForm6::Drop);
  connect(DragButton, &TModifiedButton::mouseLeft, this, &TForm6::Cancel);
  for (int s = 1; s <= 4; ++s) {
    auto* box = Make<QCheckBox>(TabSheet1, QString("SuitCheckBox%1").arg(s), {6, 20 * s + 25, 16, 16});
    box->setChecked(true);
    // All four suits start ticked and their boxes are disabled, so the user cannot drop a suit.
    box->setEnabled(false);
    suitBoxes_[s - 1] = box;
    suitLabels_[s - 1] = MakeLabel(TabSheet1, QString("SuitLabel%1").arg(s), Letter(e_.deck.SuitScale[size_t(s - 1)]),
                                   {24, 20 * s + 25});
  }
  for (int i = 1; i <= 6; ++i)
    for (int t = 1; t <= 2; ++t) {
      auto* cell = new TargetCell([this, i, t] { TargetClick(i, t); }, TabSheet2);
      cell->setObjectName(QString("TargetCell%1_%2").arg(i).arg(t));
      cell->setGeometry(QRect(TargetCellAt(i, t), kCellSize));
      cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      // The cells are made after the rank buttons and would cover them; lowered, they let a press
      // on an occupied cell reach the rank button.
      cell->lower();
      targetCells_[i - 1][t - 1] = cell;
    }
  Image1 = new AssignmentImage(this, TabSheet2);
  Image1->setGeometry(142, kPageHeight - 135, 98, 120);
  Bevel2->lower();
}

bool TForm6::RankChecked(int valency) const { return rankBoxes_[valency - 1]->isChecked(); }
bool TForm6::SuitChecked(int suit) const { return suitBoxes_[suit - 1]->isChecked(); }

bool TForm6::TargetHeld(int line, int target) const {
  const QPoint at = TargetCellAt(line, target);
  for (int k = 1; k <= 12; ++k)
    if (RankChecked(k) && rankButtons_[k - 1]->pos() == at) return true;
  return false;
}

qz::Text TForm6::CheckedRanks() const {
  qz::Text ranks;
  for (int k = 1; k <= 12; ++k)
    if (RankChecked(k)) ranks += e_.deck.ValencyScale[size_t(k - 1)];
  return ranks;
}

void TForm6::showEvent(QShowEvent* event) {
  Timer1->start();
  ComboBox1->setCurrentText(ToQ(e_.settings.notationName));
  // The scales must be set before the saved letters are looked up below; setting the combo text
  // does not do it, as no handler is connected to that box.
  ComboBox1Change();
  const qz::Text valencies = e_.settings.rankLetters;
  e_.deck.workSuits = e_.deck.SuitScale;
  // Unchecking sends every button home and empties the assignment; the saved
  // copy then comes back for PlaceButtons.
  const qz::LineAssignment saved = e_.settings.lineAssignment;
  for (QCheckBox* box : rankBoxes_) box->setChecked(false);
  e_.settings.lineAssignment = saved;
  for (char letter : valencies) {
    // Position 0 means the letter is not in the current scale, and it is skipped.
    const int k = qz::LetterPosition(letter, e_.deck.ValencyScale);
    if (k != 0) rankBoxes_[k - 1]->setChecked(true);
  }
  // Placing comes after the boxes are ticked, since PlaceButtons moves only ticked ranks.
  PlaceButtons();
  UpdateAssignmentStatus();
  CheckBox1->setChecked(e_.settings.markTransits == 1);
  const int marks = e_.settings.markStatic;
  CheckBox2->setChecked(marks > 0);
  RadioButton1->setEnabled(marks > 0);
  RadioButton2->setEnabled(marks > 0);
  if (marks == 1) RadioButton1->setChecked(true);
  if (marks == 2) RadioButton2->setChecked(true);
  CheckBox4->setChecked(e_.settings.deleteSpaces == 1);
  ComboBox3->setEditText(QString::number(e_.settings.clearThreshold));
  SetSelected(0);
  QDialog::showEvent(event);
}

// Ok, Escape and the close button all pass through here, so the changes are kept whichever is
// used.
void TForm6::done(int result) {
  // A drag still in progress would leave its rank's button hidden and the mouse grabbed.
  if (dragRank_ != 0) Cancel();
  SetSelected(0);
  e_.deck.workRanks = CheckedRanks();
  qz::Text suits;
  for (int s = 1; s <= 4; ++s)
    if (SuitChecked(s)) suits += e_.deck.SuitScale[size_t(s - 1)];
  e_.deck.workSuits = suits;
  e_.settings.rankLetters = e_.deck.workRanks;
  e_.deck.SuitsInUse = e_.deck.workSuits;
  qz::RecountDeck(e_);
  qz::BuildDeckText(e_);
  // The positions are read again because Timer1, which settles a cancelled drag, is about to stop.
  AssignmentFromButtons();
  Timer1->stop();
  QDialog::done(result);
}

void TForm6::ComboBox1Change() {
  const bool en = ComboBox1->currentText() == "En";
  e_.settings.notationName = en ? "En" : "Ru";
  e_.deck.ValencyScale = en ? qz::kEnValencyScale : qz::kRuValencyScale;
  e_.deck.SuitScale = en ? qz::kEnSuitScale : qz::kRuSuitScale;
  for (int k = 1; k <= 12; ++k) {
    const QString letter = Letter(e_.deck.ValencyScale[size_t(k - 1)]);
    rankLabels_[k - 1]->setText(letter);
    rankButtons_[k - 1]->setText(letter);
  }
  for (int s = 1; s <= 4; ++s) suitLabels_[s - 1]->setText(Letter(e_.deck.SuitScale[size_t(s - 1)]));
}

// Follows a change of a rank's box. An unticked rank goes home and leaves the assignment, so when
// it is ticked again it appears at home and counts as unassigned.
void TForm6::RankToggle(int k) {
  QPushButton* button = rankButtons_[k - 1];
  const bool on = RankChecked(k);
  button->setVisible(on);
  if (!on) {
    if (selected_ == k) SetSelected(0);
    button->move(HomeCell(k));
    AssignmentFromButtons();
  }
  PaintBox1->update();
  e_.deck.workRanks = CheckedRanks();
  // The last rank in use cannot be removed.
  const bool one = e_.deck.workRanks.size() == 1;
  // With one rank left its box is disabled while the others stay enabled; with two or more, or
  // none as during the clearing in showEvent, all boxes are enabled.
  for (QCheckBox* box : rankBoxes_) box->setEnabled(!(one && box->isChecked()));
  UpdateAssignmentStatus();
  e_.run.variantsReady = false;
}

// Rebuilds all twelve entries from the button positions, with 0 for an empty cell. Unticked ranks
// need no check, because RankToggle has sent them home.
void TForm6::AssignmentFromButtons() {
  for (int i = 1; i <= 6; ++i)
    for (int t = 1; t <= 2; ++t) {
      int32_t& cell = e_.settings.lineAssignment[size_t(i - 1)][size_t(t - 1)];
      cell = 0;
      for (int k = 1; k <= 12 && cell == 0; ++k)
        if (rankButtons_[k - 1]->pos() == TargetCellAt(i, t)) cell = k;
    }
}

void TForm6::PlaceButtons() {
  for (int i = 1; i <= 6; ++i)
    for (int t = 1; t <= 2; ++t) {
      const int32_t v = e_.settings.lineAssignment[size_t(i - 1)][size_t(t - 1)];
      // Entries that are 0, out of range or for unticked ranks are ignored; a rank missing from
      // the table stays where it stands.
      if (v >= 1 && v <= 12 && RankChecked(v)) rankButtons_[v - 1]->move(TargetCellAt(i, t));
    }
}

void TForm6::UpdateAssignmentStatus() {
  int lines = 0;
  for (int i = 1; i <= 6; ++i) lines += TargetHeld(i, 1) ? 1 : 0;
  int unassigned = 0;
  for (int k = 1; k <= 12; ++k)
    if (RankChecked(k) && rankButtons_[k - 1]->pos() == HomeCell(k)) ++unassigned;
  Label4->setText("Unassigned: " + QString::number(unassigned));
  Label4->adjustSize();
  // Target 1 of each line must be held, while target 2 may stay empty. Nine ranks are complete
  // with six on target 1 and three on target 2; five ranks cannot be.
  complete_ = unassigned == 0 && lines == 6;
  Image1->update();
  e_.deck.LineAssignmentValid = complete_ ? 1 : 0;
}

void TForm6::CheckBox2Click(bool checked) {
  RadioButton1->setEnabled(checked);
  RadioButton2->setEnabled(checked);
  // Ticking only enables the choice; markStatic changes when a radio button is clicked.
  if (checked) return;
  // Both off: the exclusive group would keep one of them checked.
  RadioButton1->setAutoExclusive(false);
  RadioButton2->setAutoExclusive(false);
  RadioButton1->setChecked(false);
  RadioButton2->setChecked(false);
  RadioButton1->setAutoExclusive(true);
  RadioButton2->setAutoExclusive(true);
  e_.settings.markStatic = 0;
}

void TForm6::ComboBox3Change(const QString& text) {
  static const QRegularExpression integer("^\\s*[+-]?\\d+\\s*$");
  bool fits = false;
  const int value = text.trimmed().toInt(&fits);
  // The pattern checks the form and toInt the range: 3000000000 matches but does not fit an int.
  // An empty field is refused too, and a refusal leaves clearThreshold as it was.
  if (!integer.match(text).hasMatch() || !fits) {
    message_(this, "'" + text + "' is not a valid integer value");
    return;
  }
  e_.settings.clearThreshold = value;
  emit clearCaptionChanged("Clear at RN > " + text);
}

void TForm6::Button2Click() {
  e_.run.variantsReady = false;
  // Ranks 4 to 12 are ticked, the same nine that substr(3) leaves below after dropping the first
  // three letters.
  for (int k = 1; k <= 12; ++k) rankBoxes_[k - 1]->setChecked(k >= 4);
  const bool en = ComboBox1->currentText() == "En";
  e_.settings.notationName = en ? "En" : "Ru";
  e_.deck.ValencyScale = en ? qz::kEnValencyScale : qz::kRuValencyScale;
  e_.deck.SuitScale = en ? qz::kEnSuitScale : qz::kRuSuitScale;
  e_.deck.workRanks = e_.deck.ValencyScale.substr(3);
  e_.deck.workSuits = e_.deck.SuitScale;
  e_.settings.rankLetters = e_.deck.workRanks;
  e_.deck.SuitsInUse = e_.deck.workSuits;
  qz::BuildDeckText(e_);
  qz::RecountDeck(e_);
  // This must follow the toggling above, because unticking a rank rewrites lineAssignment from the
  // buttons.
  e_.settings.lineAssignment = qz::DefaultLineAssignment();
  PlaceButtons();
  UpdateAssignmentStatus();
}

// Dragging: the rank's button gives way to DragButton, which follows the
// pointer (it holds the mouse until the drop) and lands on a target cell.
void TForm6::RankPickUp(int valency, QPoint pos) {
  // dragRank_ is 0 when nothing is dragged, so one drag runs at a time; inDrag_ blocks handlers
  // re-entered from the show, hide and move calls.
  if (inDrag_ || dragRank_ != 0) return;
  inDrag_ = true;
  QPushButton* button = rankButtons_[valency - 1];
  dragRank_ = valency;
  pickUp_ = pos;
  dragMoved_ = false;
  button->hide();
  // DragButton takes exactly the same place, so the grip point, local to the rank's button, is
  // equally valid in it.
  DragButton->setGeometry(button->geometry());
  DragButton->setText(button->text());
  DragButton->show();
  DragButton->raise();
  // The offscreen platform has no pointer to hold.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) DragButton->grabMouse();
  inDrag_ = false;
}

void TForm6::DragMove(QPoint pos) {
  if (inDrag_ || dragRank_ == 0) return;
  // The button cannot follow the pointer off the page: there the pointer
  // leaves it, and the drag is cancelled.
  if (!TabSheet2->rect().contains(DragButton->mapToParent(pos))) {
    Cancel();
    return;
  }
  inDrag_ = true;
  // pos is local to DragButton, so the step is how far the pointer has left the grip point:
  // gripped at (5, 5) and now at (9, 5), the button moves 4 to the right and the pointer is at (5,
  // 5) again.
  const QPoint step = pos - pickUp_;
  if (!step.isNull()) dragMoved_ = true;
  DragButton->move(DragButton->pos() + step);
  inDrag_ = false;
}

void TForm6::Drop() {
  if (inDrag_ || dragRank_ == 0) return;
  // Hiding DragButton may emit mouseLeft, and Cancel must then see inDrag_ and do nothing.
  inDrag_ = true;
  const int k = dragRank_;
  QPushButton* button = rankButtons_[k - 1];
  DragButton->releaseMouse();
  DragButton->hide();
  button->move(DragButton->pos());
  button->show();
  const QPoint centre(button->x() + HalfOf(button->width()), button->y() + HalfOf(button->height()));
  // Home is the default, so a drop outside the targets unassigns the rank.
  QPoint place = HomeCell(k);
  bool found = false;
  for (int i = 1; i <= 6 && !found; ++i)
    for (int t = 1; t <= 2 && !found; ++t) {
      const QRect cell(TargetCellAt(i, t), kCellSize);
      // The button's centre decides, with the borders excluded. For the cell at (120, 114) x must
      // lie in 121 to 141 and y in 115 to 133.
      if (cell.left() < centre.x() && centre.x() < cell.left() + cell.width() && cell.top() < centre.y() &&
          centre.y() < cell.top() + cell.height()) {
        place = cell.topLeft();
        found = true;
      }
    }
  const bool click = !dragMoved_;
  dragRank_ = 0;
  MoveRankTo(k, place);
  inDrag_ = false;
  // A press and release in place selects the rank for a click on a target.
  if (click) SetSelected(selected_ == k ? 0 : k);
}

// Sends the rank home rather than back to where it was picked up. The assignment is not reread
// here; cancelled_ leaves that to Timer1Timer.
void TForm6::Cancel() {
  if (inDrag_ || dragRank_ == 0) return;
  inDrag_ = true;
  const int k = dragRank_;
  DragButton->releaseMouse();
  DragButton->hide();
  rankButtons_[k - 1]->move(HomeCell(k));
  rankButtons_[k - 1]->show();
  dragRank_ = 0;
  cancelled_ = true;
  inDrag_ = false;
}

void TForm6::Timer1Timer() {
  if (inTimer_ || !cancelled_) return;
  inTimer_ = true;
  AssignmentFromButtons();
  UpdateAssignmentStatus();
  cancelled_ = false;
  inTimer_ = false;
}

// Puts rank k on a place (a target or its home), sending home whatever
// stood on that target before.
void TForm6::MoveRankTo(int k, QPoint place) {
  rankButtons_[k - 1]->move(place);
  // A home cell belongs to one rank, so only a target can have a former holder. If rank 7 stands
  // on a target and 9 is put there, 7 goes home.
  if (place != HomeCell(k))
    for (int other = 1; other <= 12; ++other)
      if (other != k && rankButtons_[other - 1]->pos() == place) rankButtons_[other - 1]->move(HomeCell(other));
  AssignmentFromButtons();
  UpdateAssignmentStatus();
}

void TForm6::TargetClick(int line, int target) {
  if (selected_ == 0 || dragRank_ != 0) return;
  // Kept in a local, because SetSelected(0) clears selected_ before the move.
  const int k = selected_;
  SetSelected(0);
  MoveRankTo(k, TargetCellAt(line, target));
}

void TForm6::SendSelectedHome() {
  if (selected_ == 0 || dragRank_ != 0) return;
  const int k = selected_;
  SetSelected(0);
  MoveRankTo(k, HomeCell(k));
}

void TForm6::SetSelected(int valency) {
  // The old rank loses its bold type first, so at most one button is bold, even when the same rank
  // is passed again.
  if (selected_ != 0) {
    QFont f = rankButtons_[selected_ - 1]->font();
    f.setBold(false);
    rankButtons_[selected_ - 1]->setFont(f);
  }
  selected_ = valency;
  if (selected_ != 0) {
    QFont f = rankButtons_[selected_ - 1]->font();
    f.setBold(true);
    rankButtons_[selected_ - 1]->setFont(f);
  }
}
