// SPDX-License-Identifier: GPL-3.0-or-later
#include "options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "engine.h"
#include "notation.h"
#include "options.h"
#include "options_drawing.h"
#include "qt_text.h"

namespace {

constexpr int kClientWidth = 305;
constexpr int kClientHeight = 386;
constexpr int kPagesWidth = 289;
constexpr int kRuleWidth = 297;
constexpr int kResetButtonX = 178;
constexpr int kOkButtonX = 72;
constexpr int kCancelButtonX = 158;
constexpr int kPageHeight = 149;   // H: the page area of PageControl1
constexpr int kNotationBoxX = 62;  // where "1. Defs:" leaves room for its box
constexpr int kClearBoxX = 110;    // where "Clear at RN >" leaves room for its box
// Rank buttons, the drag button and target cells share this size, so a placed rank covers its cell
// exactly. The steps of 22 and 20 in HomeCell repeat it and must change with it.
constexpr QSize kCellSize(22, 20);

// The Qt parent owns the new widget, so nothing here deletes it.
template <class W>
W* Make(QWidget* parent, const QString& name, QRect place) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setGeometry(place);
  return w;
}

// No layout manages these labels, so the size has to be fitted to the text here, and again
// wherever the text changes.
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
  // An exact half goes to the even neighbour: 5 gives 2 and 7 gives 4, while the cell's 22 and 20
  // divide evenly into 11 and 10.
  const int half = size / 2;
  if (size % 2 == 0) return half;
  return half % 2 == 0 ? half : half + 1;
}

}  // namespace

// Positions are relative to the button itself, which is what DragMove needs to work out its step.
// The move and release handlers replace those of QPushButton without calling them.
void DraggedRankButton::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->position().toPoint()); }
void DraggedRankButton::mouseReleaseEvent(QMouseEvent* event) { emit mouseReleased(event->position().toPoint()); }
void DraggedRankButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  emit mouseLeft();
}

bool IsPressKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A rank's button: a press anywhere on it picks the rank up; Space or Enter
// selects it, as a click in place does, for a target chosen next.
class RankButton : public QPushButton {
 public:
  RankButton(int valency, std::function<void(int, QPoint)> pickUp, std::function<void(int)> select, QWidget* parent)
      : QPushButton(parent), valency_(valency), pickUp_(std::move(pickUp)), select_(std::move(select)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { pickUp_(valency_, event->position().toPoint()); }
  void keyPressEvent(QKeyEvent* event) override {
    if (IsPressKey(event))
      select_(valency_);
    else
      QPushButton::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (!IsPressKey(event)) QPushButton::keyReleaseEvent(event);
  }

 private:
  int valency_;
  std::function<void(int, QPoint)> pickUp_;
  std::function<void(int)> select_;
};

// A target cell; a click on it, or Space or Enter while it has the focus,
// places the rank selected before. A focused cell draws a thicker frame.
class TargetCell : public QFrame {
 public:
  TargetCell(std::function<void()> click, QWidget* parent) : QFrame(parent), click_(std::move(click)) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { click_(); }
  void keyPressEvent(QKeyEvent* event) override {
    if (IsPressKey(event))
      click_();
    else
      QFrame::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    setLineWidth(2);
    QFrame::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    setLineWidth(1);
    QFrame::focusOutEvent(event);
  }

 private:
  std::function<void()> click_;
};

OptionsDialog::OptionsDialog(qz::Engine& engine, QWidget* parent) : QDialog(parent), e_(engine) {
  setObjectName("Form6");
  setFixedSize(kClientWidth, kClientHeight);
  message_ = [](QWidget* p, const QString& text) { QMessageBox::warning(p, QApplication::applicationName(), text); };
  CreateControls();
  clearThresholdBox->setEditText(QString::number(e_.settings.clearThreshold));
  CreateRunTimeControls();
  Retranslate();
  // The picture of an incomplete assignment until the first opening; the
  // engine's flag stays the configuration's.
  complete_ = false;
  linesImage->SetComplete(complete_);
  linesImage->update();
  work_ = e_.StartOptions();
}

void OptionsDialog::CreateControls() {
  notationLabel = MakeLabel(this, "Label1", QString(), {10, 13});
  notationBox = Make<QComboBox>(this, "ComboBox1", {kNotationBoxX, 9, 64, 22});
  notationBox->addItems({"Ru", "En"});
  notationBox->setEnabled(false);
  resetButton = Make<QPushButton>(this, "Button2", {kResetButtonX, 8, 118, 24});
  topRule = Make<QFrame>(this, "Bevel1", {4, 38, kRuleWidth, 2});
  topRule->setFrameStyle(QFrame::HLine | QFrame::Raised);

  pages = Make<QTabWidget>(this, "PageControl1", {8, 46, kPagesWidth, 180});
  ranksPage = new QWidget;
  ranksPage->setObjectName("TabSheet1");
  linesPage = new QWidget;
  linesPage->setObjectName("TabSheet2");
  // Both page titles must show in the dialog's width.
  QFont tabs = pages->tabBar()->font();
  tabs.setPixelSize(11);
  pages->tabBar()->setFont(tabs);
  pages->setUsesScrollButtons(false);
  pages->addTab(ranksPage, QString());
  pages->addTab(linesPage, QString());
  tickGrid = new TickGridBox(work_, ranksPage);
  tickGrid->setGeometry(0, 0, 285, kPageHeight + 4);
  unassignedLabel = MakeLabel(linesPage, "Label4", QString(), {10, 12});
  // A click on the box of home cells sends the rank clicked before home.
  homeBox = new TargetCell([this] { SendSelectedHome(); }, linesPage);
  homeBox->setObjectName("Bevel2");
  homeBox->setGeometry(9, 34, 68, 82);
  homeBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  outputRule = Make<QFrame>(this, "Bevel4", {4, 232, kRuleWidth, 2});
  outputRule->setFrameStyle(QFrame::HLine | QFrame::Raised);
  outputLabel = MakeLabel(this, "Label2", QString(), {10, 238});
  markTransitsBox = Make<QCheckBox>(this, "CheckBox1", {20, 255, 270, 18});
  markStaticBox = Make<QCheckBox>(this, "CheckBox2", {20, 274, 270, 18});
  bangButton = Make<QRadioButton>(this, "RadioButton1", {40, 292, 50, 18});
  bangButton->setText("\"!\"");
  bangButton->setEnabled(false);
  bracketsButton = Make<QRadioButton>(this, "RadioButton2", {100, 292, 90, 18});
  bracketsButton->setText("\"[\", \"]\"");
  bracketsButton->setEnabled(false);
  deleteSpacesBox = Make<QCheckBox>(this, "CheckBox4", {20, 311, 200, 18});
  clearLabel = MakeLabel(this, "Label6", QString(), {20, 334});
  clearThresholdBox = Make<QComboBox>(this, "ComboBox3", {kClearBoxX, 330, 90, 22});
  clearThresholdBox->setEditable(true);
  for (int n = 1; n <= 10; ++n) clearThresholdBox->addItem(QString::number(1000 * n));
  clearThresholdBox->setEditText("5000");
  // Enter is Ok wherever the focus stands; "Reset to default" is pressed by
  // a click or Space only.
  okButton = Make<QPushButton>(this, "Button1", {kOkButtonX, 358, 75, 25});
  okButton->setDefault(true);
  cancelButton = Make<QPushButton>(this, "Button3", {kCancelButtonX, 358, 75, 25});
  cancelButton->setAutoDefault(false);
  resetButton->setAutoDefault(false);
  cancelTimer = new QTimer(this);
  cancelTimer->setObjectName("Timer1");
  cancelTimer->setInterval(1);

  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(resetButton, &QPushButton::clicked, this, &OptionsDialog::ResetClick);
  connect(pages, &QTabWidget::currentChanged, tickGrid, qOverload<>(&QWidget::update));
  connect(markTransitsBox, &QCheckBox::toggled, this, [this](bool on) { qz::SetMarkTransits(e_.settings, on); });
  connect(markStaticBox, &QCheckBox::toggled, this, &OptionsDialog::MarkStaticClick);
  connect(bangButton, &QRadioButton::clicked, this, [this] { qz::SetMarkStatic(e_.settings, 1); });
  connect(bracketsButton, &QRadioButton::clicked, this, [this] { qz::SetMarkStatic(e_.settings, 2); });
  connect(deleteSpacesBox, &QCheckBox::toggled, this, [this](bool on) { qz::SetDeleteSpaces(e_.settings, on); });
  connect(clearThresholdBox, &QComboBox::editTextChanged, this, &OptionsDialog::ClearThresholdChange);
  connect(cancelTimer, &QTimer::timeout, this, &OptionsDialog::CancelTimerTick);
}

void OptionsDialog::Retranslate() {
  setWindowTitle(tr("Options"));
  notationLabel->setText(tr("1. Defs:"));
  resetButton->setText(tr("Reset to default"));
  pages->setTabText(0, tr("2. Sympathies \\ Valencies"));
  pages->setTabText(1, tr("Valencies to lines"));
  outputLabel->setText(tr("3. Results output:"));
  markTransitsBox->setText(tr("mark transits by \"<\", \">\""));
  markStaticBox->setText(tr("mark static elements by:"));
  deleteSpacesBox->setText(tr("delete spaces"));
  clearLabel->setText(tr("Clear at RN > "));
  okButton->setText(tr("Ok"));
  cancelButton->setText(tr("Cancel"));
  ShowUnassigned();
  for (QLabel* label : {notationLabel, outputLabel, clearLabel}) label->adjustSize();
  // A longer caption pushes its box to the right, never under it.
  notationBox->move(std::max(kNotationBoxX, notationLabel->geometry().right() + 4), notationBox->y());
  clearThresholdBox->move(std::max(kClearBoxX, clearLabel->geometry().right() + 4), clearThresholdBox->y());
  FitPageTitles();
}

// The page titles are whole (their bar has no scroll buttons): where a
// language's titles are longer than the pages are wide, the dialog widens by
// the difference, its buttons keeping their places at its right and centre.
void OptionsDialog::FitPageTitles() {
  const int extra = std::max(0, pages->tabBar()->sizeHint().width() + 2 - kPagesWidth);
  setFixedSize(kClientWidth + extra, kClientHeight);
  pages->resize(kPagesWidth + extra, pages->height());
  for (QFrame* rule : {topRule, outputRule}) rule->resize(kRuleWidth + extra, rule->height());
  resetButton->move(kResetButtonX + extra, resetButton->y());
  okButton->move(kOkButtonX + extra / 2, okButton->y());
  cancelButton->move(kCancelButtonX + extra / 2, cancelButton->y());
}

void OptionsDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

// Home cells run from valency 12 downwards, three to a row: 12 is at (10, 35), 10 at (54, 35) and
// 1 at (54, 95). They fit one pixel inside the frame of homeBox.
QPoint OptionsDialog::HomeCell(int valency) { return {((12 - valency) % 3) * 22 + 10, ((12 - valency) / 3) * 20 + 35}; }

QPoint OptionsDialog::TargetCellAt(int line, int target) {
  return {target == 1 ? 120 : 240, kPageHeight - 20 * line - 15};
}

// Any text other than "En" counts as kRu, including an empty box.
qz::Notation OptionsDialog::ShownNotation() const {
  return notationBox->currentText() == "En" ? qz::Notation::kEn : qz::Notation::kRu;
}

// Valencies count from 1 to 12 and the place array from 0, hence the subtraction.
QPoint OptionsDialog::CellOf(int valency) const {
  const qz::RankPlace place = work_.place[size_t(valency - 1)];
  return place.home() ? HomeCell(valency) : TargetCellAt(place.line, place.target);
}

void OptionsDialog::CreateRunTimeControls() {
  const qz::Text& scale = e_.deck.valencyScale;
  for (int k = 1; k <= 12; ++k) {
    auto* box = Make<QCheckBox>(ranksPage, QString("RankCheckBox%1").arg(k), {20 * k + 20, 10, 16, 16});
    box->setProperty("Tag", k);
    connect(box, &QCheckBox::toggled, this, [this, k](bool on) { RankToggle(k, on); });
    rankBoxes_[k - 1] = box;
    rankLabels_[k - 1] =
        MakeLabel(ranksPage, QString("RankLabel%1").arg(k), Letter(scale[size_t(k - 1)]), {20 * k + 23, 26});
    auto* button = new RankButton(
        k, [this](int v, QPoint pos) { RankPickUp(v, pos); },
        [this](int v) {
          if (dragRank_ == 0) SetSelected(selected_ == v ? 0 : v);
        },
        linesPage);
    button->setObjectName(QString("RankButton%1").arg(k));
    button->setGeometry(QRect(HomeCell(k), kCellSize));
    button->setText(Letter(scale[size_t(k - 1)]));
    button->setProperty("Tag", k);
    button->setFocusPolicy(Qt::TabFocus);
    button->hide();
    rankButtons_[k - 1] = button;
  }
  dragButton = Make<DraggedRankButton>(linesPage, "DragButton", QRect({0, 0}, kCellSize));
  dragButton->setFocusPolicy(Qt::NoFocus);
  dragButton->hide();
  connect(dragButton, &DraggedRankButton::mouseMoved, this, &OptionsDialog::DragMove);
  connect(dragButton, &DraggedRankButton::mouseReleased, this, &OptionsDialog::Drop);
  connect(dragButton, &DraggedRankButton::mouseLeft, this, &OptionsDialog::Cancel);
  for (int s = 1; s <= 4; ++s) {
    auto* box = Make<QCheckBox>(ranksPage, QString("SuitCheckBox%1").arg(s), {6, 20 * s + 25, 16, 16});
    box->setChecked(true);
    box->setEnabled(false);
    suitBoxes_[s - 1] = box;
    suitLabels_[s - 1] = MakeLabel(ranksPage, QString("SuitLabel%1").arg(s), Letter(e_.deck.suitScale[size_t(s - 1)]),
                                   {24, 20 * s + 25});
  }
  for (int i = 1; i <= 6; ++i)
    for (int t = 1; t <= 2; ++t) {
      auto* cell = new TargetCell([this, i, t] { TargetClick(i, t); }, linesPage);
      cell->setObjectName(QString("TargetCell%1_%2").arg(i).arg(t));
      cell->setGeometry(QRect(TargetCellAt(i, t), kCellSize));
      cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      cell->lower();
      targetCells_[i - 1][t - 1] = cell;
    }
  linesImage = new AssignmentImage(work_, linesPage);
  linesImage->setGeometry(142, kPageHeight - 135, 98, 120);
  homeBox->lower();
}

void OptionsDialog::showEvent(QShowEvent* event) {
  backup_ = e_.TakeOptionsBackup();
  cancelTimer->start();
  notationBox->setCurrentText(QString::fromLatin1(qz::NameOf(e_.settings.notation)));
  ShowNotation();
  e_.OpenOptions(work_);
  ShowRanks();
  ShowPlaces();
  ShowAssignmentStatus();
  markTransitsBox->setChecked(e_.settings.markTransits == 1);
  const int marks = e_.settings.markStatic;
  markStaticBox->setChecked(marks > 0);
  bangButton->setEnabled(marks > 0);
  bracketsButton->setEnabled(marks > 0);
  if (marks == 1) bangButton->setChecked(true);
  if (marks == 2) bracketsButton->setChecked(true);
  deleteSpacesBox->setChecked(e_.settings.deleteSpaces == 1);
  clearThresholdBox->setEditText(QString::number(e_.settings.clearThreshold));
  SetSelected(0);
  QDialog::showEvent(event);
  okButton->setFocus();
}

// Ok writes the working copy back; Cancel, Esc and the close box drop it and
// put back the settings as they were when the dialog opened.
void OptionsDialog::done(int result) {
  if (dragRank_ != 0) Cancel();
  SetSelected(0);
  cancelTimer->stop();
  cancelled_ = false;
  if (result == QDialog::Accepted) {
    e_.CloseOptions(work_);
  } else {
    e_.RestoreOptions(backup_);
    emit clearThresholdChanged(e_.settings.clearThreshold);
  }
  QDialog::done(result);
}

void OptionsDialog::ShowNotation() {
  qz::UseNotation(e_.settings, e_.deck, ShownNotation());
  for (int k = 1; k <= 12; ++k) {
    const QString letter = Letter(e_.deck.valencyScale[size_t(k - 1)]);
    rankLabels_[k - 1]->setText(letter);
    rankButtons_[k - 1]->setText(letter);
  }
  for (int s = 1; s <= 4; ++s) suitLabels_[s - 1]->setText(Letter(e_.deck.suitScale[size_t(s - 1)]));
}

// The rank boxes, the buttons shown and the tick grid from the working copy.
void OptionsDialog::ShowRanks() {
  // A rank taken out of use loses its button, so it cannot stay selected for a later click on a
  // target.
  if (selected_ != 0 && !work_.rankInUse[size_t(selected_ - 1)]) SetSelected(0);
  // setChecked emits toggled, and without this flag RankToggle would treat the refresh as user
  // edits and call back into this method.
  showing_ = true;
  for (int k = 1; k <= 12; ++k) {
    const bool on = work_.rankInUse[size_t(k - 1)];
    rankBoxes_[k - 1]->setChecked(on);
    rankButtons_[k - 1]->setVisible(on);
  }
  showing_ = false;
  // The last rank in use cannot be removed.
  const bool one = std::count(work_.rankInUse.begin(), work_.rankInUse.end(), true) == 1;
  // Runs over all twelve boxes, so the one that was locked is enabled again as soon as a second
  // rank is in use.
  for (QCheckBox* box : rankBoxes_) box->setEnabled(!(one && box->isChecked()));
  for (int s = 1; s <= 4; ++s) suitBoxes_[s - 1]->setChecked(work_.suitInUse[size_t(s - 1)]);
  tickGrid->update();
}

// Every rank's button on its place; a rank being dragged is the drag button's.
void OptionsDialog::ShowPlaces() {
  for (int k = 1; k <= 12; ++k)
    if (k != dragRank_) rankButtons_[k - 1]->move(CellOf(k));
}

void OptionsDialog::ShowUnassigned() {
  unassignedLabel->setText(tr("Unassigned: %1").arg(qz::UnassignedRanks(work_)));
  unassignedLabel->adjustSize();
}

// Call after a change to the places or the ranks in use. SetComplete stores a flag without
// repainting, hence the explicit update.
void OptionsDialog::ShowAssignmentStatus() {
  ShowUnassigned();
  complete_ = qz::AssignmentComplete(work_);
  linesImage->SetComplete(complete_);
  linesImage->update();
}

void OptionsDialog::RankToggle(int k, bool on) {
  if (showing_) return;
  e_.SetOptionsRankInUse(work_, k, on);
  ShowRanks();
  ShowPlaces();
  ShowAssignmentStatus();
}

void OptionsDialog::MarkStaticClick(bool checked) {
  bangButton->setEnabled(checked);
  bracketsButton->setEnabled(checked);
  if (checked) return;
  // Both off: the exclusive group would keep one of them checked.
  bangButton->setAutoExclusive(false);
  bracketsButton->setAutoExclusive(false);
  bangButton->setChecked(false);
  bracketsButton->setChecked(false);
  bangButton->setAutoExclusive(true);
  bracketsButton->setAutoExclusive(true);
  qz::SetMarkStatic(e_.settings, 0);
}

void OptionsDialog::ClearThresholdChange(const QString& text) {
  if (!qz::SetClearThreshold(e_.settings, FromQ(text))) {
    message_(this, tr("'%1' is not a valid integer value").arg(text));
    return;
  }
  emit clearThresholdChanged(e_.settings.clearThreshold);
}

void OptionsDialog::ResetClick() {
  e_.ResetOptions(work_, ShownNotation());
  ShowRanks();
  ShowPlaces();
  ShowAssignmentStatus();
}

// Dragging: the rank's button gives way to dragButton, which follows the
// pointer (it holds the mouse until the drop) and lands on a target cell.
void OptionsDialog::RankPickUp(int valency, QPoint pos) {
  if (inDrag_ || dragRank_ != 0) return;
  // Hiding, showing and grabbing can bring in leave or move events at once; inDrag_ makes the
  // other drag handlers ignore them until the drag is set up.
  inDrag_ = true;
  QPushButton* button = rankButtons_[valency - 1];
  dragRank_ = valency;
  pickUp_ = pos;
  dragMoved_ = false;
  button->hide();
  // The drag button takes over the exact geometry, so the position stored in pickUp_ holds for it
  // too.
  dragButton->setGeometry(button->geometry());
  dragButton->setText(button->text());
  dragButton->show();
  dragButton->raise();
  // The offscreen platform has no pointer to hold.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) dragButton->grabMouse();
  inDrag_ = false;
}

void OptionsDialog::DragMove(QPoint pos) {
  if (inDrag_ || dragRank_ == 0) return;
  // The button cannot follow the pointer off the page: there the pointer
  // leaves it, and the drag is cancelled.
  if (!linesPage->rect().contains(dragButton->mapToParent(pos))) {
    Cancel();
    return;
  }
  inDrag_ = true;
  // The position is relative to the button, which moves along. Picked up at (5, 5) with the
  // pointer now at (9, 5), the step is 4 to the right, and afterwards the pointer is at (5, 5) of
  // the button again.
  const QPoint step = pos - pickUp_;
  if (!step.isNull()) dragMoved_ = true;
  dragButton->move(dragButton->pos() + step);
  inDrag_ = false;
}

void OptionsDialog::Drop() {
  if (inDrag_ || dragRank_ == 0) return;
  inDrag_ = true;
  const int k = dragRank_;
  QPushButton* button = rankButtons_[k - 1];
  dragButton->releaseMouse();
  dragButton->hide();
  // The rank's own button takes the drop position, so its centre can be tested against the
  // targets.
  button->move(dragButton->pos());
  button->show();
  const QPoint centre(button->x() + HalfOf(button->width()), button->y() + HalfOf(button->height()));
  qz::RankPlace place;  // home unless the centre is inside a target
  for (int i = 1; i <= 6 && place.home(); ++i)
    for (int t = 1; t <= 2 && place.home(); ++t) {
      const QRect cell(TargetCellAt(i, t), kCellSize);
      if (cell.left() < centre.x() && centre.x() < cell.left() + cell.width() && cell.top() < centre.y() &&
          centre.y() < cell.top() + cell.height())
        place = {i, t};
    }
  const bool click = !dragMoved_;
  // Cleared before MoveRank, because ShowPlaces skips the rank being dragged and would leave this
  // one where it was dropped.
  dragRank_ = 0;
  MoveRank(k, place);
  inDrag_ = false;
  // A press and release in place selects the rank for a click on a target.
  if (click) SetSelected(selected_ == k ? 0 : k);
}

// Reached when the pointer leaves the drag button or the page, and from done. The rank goes home
// even if it was picked up from a target.
void OptionsDialog::Cancel() {
  if (inDrag_ || dragRank_ == 0) return;
  inDrag_ = true;
  const int k = dragRank_;
  dragButton->releaseMouse();
  dragButton->hide();
  // The assignment is written back on the next tick of the cancel timer.
  qz::PlaceRank(work_, k, {});
  rankButtons_[k - 1]->move(HomeCell(k));
  rankButtons_[k - 1]->show();
  dragRank_ = 0;
  cancelled_ = true;
  inDrag_ = false;
}

void OptionsDialog::CancelTimerTick() {
  if (inTimer_ || !cancelled_) return;
  inTimer_ = true;
  e_.StoreOptionsAssignment(work_);
  ShowAssignmentStatus();
  cancelled_ = false;
  inTimer_ = false;
}

// Puts rank k on a place (a target or its home), sending home whatever
// stood on that target before.
void OptionsDialog::MoveRank(int k, qz::RankPlace place) {
  e_.MoveOptionsRank(work_, k, place);
  ShowPlaces();
  ShowAssignmentStatus();
}

void OptionsDialog::TargetClick(int line, int target) {
  if (selected_ == 0 || dragRank_ != 0) return;
  const int k = selected_;
  // The selection is cleared before the move, so one click on a rank serves for one placement.
  SetSelected(0);
  MoveRank(k, {line, target});
}

void OptionsDialog::SendSelectedHome() {
  if (selected_ == 0 || dragRank_ != 0) return;
  const int k = selected_;
  SetSelected(0);
  // An empty RankPlace means home.
  MoveRank(k, {});
}

// Bold type marks the selected rank, and 0 selects none. The old button is reset first, so
// selecting the same rank twice still leaves it bold.
void OptionsDialog::SetSelected(int valency) {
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
