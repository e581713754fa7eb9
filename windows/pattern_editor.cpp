// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_editor.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "engine.h"
#include "filter_rules.h"
#include "hexagram.h"
#include "line_figures.h"
#include "notation.h"
#include "qt_text.h"

namespace {

// Block k's origin in the group box; the paint box sits inside the group
// box's frame, so a mark drawn there lines up with its cards.
int BlockX(int suit) { return 16 + 134 * (suit - 1); }
constexpr int kBlockY = 30;
constexpr int kPaintLeft = 2;
constexpr int kPaintTop = 13;
constexpr char kUnknownHexagram[] = "#?  (\?\?\?\?\?\?)";

// Line and target count from 1. The result is a valency, not a rank, and 0 stands for an empty
// target.
int32_t Target(const qz::Engine& e, int line, int target) {
  return e.settings.lineAssignment[size_t(line - 1)][size_t(target - 1)];
}

}  // namespace

CardLabel::CardLabel(int suit, int rank, QWidget* parent) : QLabel(parent), suit_(suit), rank_(rank) {
  setObjectName(QString("CardLabel%1_%2").arg(suit).arg(rank));
  setAlignment(Qt::AlignCenter);
  QFont f = font();
  f.setPixelSize(11);
  setFont(f);
  setFocusPolicy(Qt::StrongFocus);
}

void CardLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Enter on the keypad carries KeypadModifier, so that one is masked out; with Ctrl, Alt or Shift
  // held the key goes on to QLabel.
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    emit clicked(this);
    return;
  }
  QLabel::keyPressEvent(event);
}

void CardLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter p(this);
  QPen pen(palette().color(QPalette::Highlight));
  pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  // A one-pixel outline covers one pixel more than the rectangle's size, so without the -1 its
  // right and bottom edges would be cut off.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Open is plain, solid is bold and broken is bold in brackets. The name comes from the "card"
// property, which must therefore be set before this call.
void CardLabel::SetLook(int state) {
  QFont f = font();
  f.setBold(state != figures::kOpen);
  setFont(f);
  const QString name = property("card").toString();
  setText(state == figures::kBroken ? "[" + name + "]" : name);
}

void CardLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The card still gets the release when the pointer has left it, so dragging off before letting
  // go cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked(this);
}

class MarksPaintBox : public QWidget {
 public:
  MarksPaintBox(PatternEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("PaintBox1");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    editor_->Paint(p);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint pos = event->position().toPoint();
    editor_->ClickAt(pos.x(), pos.y());
  }

 private:
  PatternEditor* editor_;
};

// The group box is the parent of the editor and of the paint box, and so deletes both.
// MarksPaintBox only stores the editor pointer here, while the editor is still being constructed.
PatternEditor::PatternEditor(qz::Engine& engine, QGroupBox* box, Hooks hooks)
    : QObject(box), e_(engine), box_(box), hooks_(std::move(hooks)), paintBox_(new MarksPaintBox(this, box)) {
  paintBox_->setGeometry(kPaintLeft, kPaintTop, box->width() - 2 * kPaintLeft, box->height() - kPaintTop - 2);
}

QWidget* PatternEditor::paintBox() const { return paintBox_; }

QPoint PatternEditor::MarkPoint(int suit, int line, int target) {
  return {BlockX(suit) + 60 * target - 10, kBlockY + 62 - 12 * line};
}

int PatternEditor::MarkState(int suit, int line, int target) const {
  // The pattern is stored by rank and the lines hold valencies, hence the lookup. Rank 0 means
  // that no rank matches, and returning early keeps the index from becoming -1.
  const int rank = qz::RankOfValency(e_.settings, e_.deck, Target(e_, line, target));
  return rank == 0 ? 0 : e_.settings.smPattern[suit - 1][rank - 1];
}

// The first call must pass creating = true, since it makes the widgets that later calls only
// update. Cards are made for all suits and ranks, in use or not, so a change of deck needs no new
// ones.
void PatternEditor::RebuildPatternEditor(bool creating) {
  qz::CheckLineAssignment(e_.settings, e_.deck);
  const qz::Text& ranks = e_.settings.rankLetters;
  const qz::Text& suits = e_.deck.suitsInUse;
  for (int k = 1; k <= qz::kMaxSuits; ++k) {
    const int X = BlockX(k);
    for (int i = 1; i <= qz::kMaxRanks; ++i) {
      if (creating) {
        auto* card = new CardLabel(k, i, box_);
        card->hide();
        connect(card, &CardLabel::clicked, this, &PatternEditor::CycleCell);
        cards_[k - 1][i - 1] = card;
      }
      CardLabel* card = cards_[k - 1][i - 1];
      const bool inUse = i <= e_.deck.rankCount && k <= int(suits.size());
      qz::RankPlace at;
      if (inUse) {
        card->setProperty("card", ToQ(qz::Text{ranks[size_t(i - 1)], suits[size_t(k - 1)]}));
        card->SetLook(figures::kOpen);
        card->setEnabled(false);
        at = qz::TargetOfRank(e_.settings, e_.deck, i);
      }
      // A card not in use keeps the default place, so hiding it relies on a default RankPlace
      // counting as home.
      if (at.home()) {
        card->hide();
        continue;
      }
      card->setGeometry(X + 25 * (at.target - 1), kBlockY + 12 * (6 - at.line), 24, 14);
      card->setEnabled(true);
      card->SetLook(e_.settings.smPattern[k - 1][i - 1]);
      card->show();
      // The paint box covers the same area, and the widget on top gets the mouse, so cards and
      // buttons are raised above it.
      card->raise();
    }
    if (creating) {
      for (int b = 0; b < 2; ++b) {
        auto* button = new QPushButton(box_);
        button->setObjectName(QString(b == 0 ? "ClearButton%1" : "SetButton%1").arg(k));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setStyleSheet("QPushButton { font-size: 9px; padding: 0px; }");
        connect(button, &QPushButton::clicked, this, [this, k, b] { b == 0 ? ClearClick(k) : SetClick(k); });
        buttons_[k - 1][b] = button;
      }
      auto* label = new QLabel(kUnknownHexagram, box_);
      label->setObjectName(QString("HexagramLabel%1").arg(k));
      hexLabels_[k - 1] = label;
    }
    for (int b = 0; b < 2; ++b) {
      QPushButton* button = buttons_[k - 1][b];
      // 30 wide, and wider about the same centre where a translation needs it.
      const int width = std::max(30, button->fontMetrics().horizontalAdvance(button->text()) + 6);
      button->setGeometry(X + 27 + 50 * b - width / 2, kBlockY + 84, width, 12);
      button->setProperty("suit", k);
      button->setEnabled(hooks_.buttonsEnabled ? hooks_.buttonsEnabled() : true);
      button->raise();
    }
    SetHexagramLabel(k, HexagramLabelText(k));
    hexLabels_[k - 1]->move(X + 25, kBlockY - 15);
    hexLabels_[k - 1]->raise();
  }
  // The new buttons had no caption when they were measured above; this sets the texts and fits the
  // widths again.
  if (creating) Retranslate();
  // Comes after the loop because the tab order is built from the cards' final positions and hidden
  // states.
  OrderTabs();
  SetActive(active_);
}

// isHidden() tells whether a card itself was hidden, so the order also comes out right while the
// dialog is not yet on screen. The buttons are used without a null test and must exist.
void PatternEditor::OrderTabs() {
  std::vector<QWidget*> chain;
  for (int k = 1; k <= qz::kMaxSuits; ++k) {
    std::vector<QWidget*> cards;
    for (CardLabel* card : cards_[k - 1])
      if (card && !card->isHidden()) cards.push_back(card);
    std::sort(cards.begin(), cards.end(),
              [](const QWidget* a, const QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
    chain.insert(chain.end(), cards.begin(), cards.end());
    chain.push_back(buttons_[k - 1][0]);  // "clear", then "set", as they stand
    chain.push_back(buttons_[k - 1][1]);
  }
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void PatternEditor::Retranslate() {
  for (int k = 1; k <= qz::kMaxSuits; ++k) {
    for (int b = 0; b < 2; ++b) {
      QPushButton* button = buttons_[k - 1][b];
      if (!button) continue;
      button->setText(b == 0 ? tr("clear") : tr("set"));
      const int width = std::max(30, button->fontMetrics().horizontalAdvance(button->text()) + 6);
      button->setGeometry(BlockX(k) + 27 + 50 * b - width / 2, kBlockY + 84, width, 12);
    }
  }
}

void PatternEditor::CycleCell(CardLabel* card) {
  // Each way of changing a cell in this class ends here, so this one test freezes the pattern
  // while the filter is off.
  if (e_.settings.smFilterOn == 0) return;
  const int k = card->suit();
  const int r = card->rank();
  const int state = qz::CyclePatternCell(e_.settings, k, r);  // the marks read the pattern itself
  card->SetLook(state);
  SetHexagramLabel(k, HexagramLabelText(k));
  Redraw();
}

// Steps through CycleCell instead of writing the state, so the card's look, the label and the
// marks follow. The cell is read again before each step, and the hook runs even if nothing
// changed.
void PatternEditor::SetCellState(CardLabel* card, int state) {
  // Cycling is refused while the pattern test is off; three steps at most.
  for (int n = 0; n < 3 && e_.settings.smPattern[card->suit() - 1][card->rank() - 1] != state; ++n) CycleCell(card);
  if (hooks_.updateBalanceBoxes) hooks_.updateBalanceBoxes();
}

QString PatternEditor::HexagramLabelText(int suit) const {
  const qz::PatternHexagram h = qz::PatternRowHexagram(e_.settings, e_.deck, suit - 1);
  return "#" + (h.number != 0 ? QString::number(h.number) : QString("?")) + "  (" + ToQ(h.picture) + ")";
}

void PatternEditor::SetHexagramLabel(int suit, const QString& text) {
  // No layout manages these labels, so each has to be resized to its new text or a longer one
  // would be cut off.
  hexLabels_[suit - 1]->setText(text);
  hexLabels_[suit - 1]->adjustSize();
}

void PatternEditor::ResetHexagramLabels() {
  for (int k = 1; k <= qz::kMaxSuits; ++k)
    if (hexLabels_[k - 1]) SetHexagramLabel(k, kUnknownHexagram);
}

void PatternEditor::HideCardLabels() {
  for (auto& block : cards_)
    for (CardLabel* card : block) {
      if (!card) continue;
      // The name is dropped as well, so a hidden card keeps no old caption; RebuildPatternEditor
      // sets it again for cards in use.
      card->setProperty("card", QString());
      card->clear();
      card->hide();
    }
}

void PatternEditor::SetActive(bool active) {
  active_ = active;
  QPalette pal = box_->palette();
  // The colour is taken from the group box, not from the labels, so switching back to active
  // restores the normal text colour.
  pal.setColor(QPalette::WindowText, active ? box_->palette().color(QPalette::WindowText) : figures::InactiveCaption());
  for (auto& block : cards_)
    for (CardLabel* card : block)
      if (card) card->setPalette(pal);
  for (QLabel* label : hexLabels_)
    if (label) label->setPalette(pal);
  // The buttons follow the hook, not the argument; without a hook they stay enabled.
  const bool enabled = hooks_.buttonsEnabled ? hooks_.buttonsEnabled() : true;
  for (auto& pair : buttons_)
    for (QPushButton* button : pair)
      if (button) button->setEnabled(enabled);
  Redraw();
}

// update() only schedules a paint, so the many calls made while a whole row is being set do not
// each paint.
void PatternEditor::Redraw() { paintBox_->update(); }

void PatternEditor::Paint(QPainter& p) {
  // The group box shows through the paint box, so a mark needs no clearing.
  const figures::Look look = figures::LineLook(e_.settings.smFilterOn == 1, Qt::transparent);
  // The paint box sits at (kPaintLeft, kPaintTop) of the group box.
  for (int k = 1; k <= qz::kMaxSuits; ++k)
    for (int n = 1; n <= qz::kHexagramLines; ++n) {
      for (int t = 1; t <= 2; ++t) {
        // An empty target gets no mark at all, unlike an open cell, which is still drawn.
        if (Target(e_, n, t) == 0) continue;
        const QPoint at = MarkPoint(k, n, t);
        if (t == 1)
          figures::DrawBar(p, at.x(), at.y(), MarkState(k, n, t), look);
        else
          figures::DrawCircle(p, at.x(), at.y(), MarkState(k, n, t), look);
      }
    }
}

CardLabel* PatternEditor::CardOfValency(int suit, int valency) const {
  const int rank = qz::RankOfValency(e_.settings, e_.deck, valency);
  return rank == 0 ? nullptr : cards_[suit - 1][rank - 1];
}

void PatternEditor::ClickAt(int x, int y) {
  if (e_.settings.smFilterOn != 1) return;
  for (int k = 1; k <= qz::kMaxSuits; ++k)
    for (int n = qz::kHexagramLines; n >= 1; --n) {
      const QPoint first = MarkPoint(k, n, 1);
      const QPoint second = MarkPoint(k, n, 2);
      CardLabel* card = nullptr;
      if (x >= first.x() && x < first.x() + 50 && y >= first.y() && y < first.y() + 8)
        card = CardOfValency(k, Target(e_, n, 1));
      else if (x >= second.x() - 8 && x < second.x() + 8 && y >= second.y() && y < second.y() + 8)
        card = CardOfValency(k, Target(e_, n, 2));
      if (!card) continue;
      CycleCell(card);
      if (hooks_.updateBalanceBoxes) hooks_.updateBalanceBoxes();
    }
}

void PatternEditor::ClearClick(int k) {
  for (int i = 1; i <= e_.deck.rankCount; ++i) SetCellState(cards_[k - 1][i - 1], figures::kOpen);
  // The cycling above has labelled the row from its pattern; this replaces that text with the
  // unknown one.
  SetHexagramLabel(k, kUnknownHexagram);
  Redraw();
}

void PatternEditor::SetClick(int k) {
  const int chosen = hooks_.pickHexagram ? hooks_.pickHexagram() : -1;
  // A missing hook or a cancelled choice gives -1, which leaves pattern and label as they are.
  if (chosen >= 1 && chosen <= 64) {
    const qz::LineValues lines = qz::HexagramLines(chosen);
    // Only the first target of each line is set; ranks on second targets keep their state, and a
    // line without a card on its first target is skipped.
    for (int n = qz::kHexagramLines; n >= 1; --n) {
      CardLabel* card = CardOfValency(k, Target(e_, n, 1));
      if (card) SetCellState(card, lines[size_t(n - 1)] == 1 ? figures::kSolid : figures::kBroken);
    }
    // Written last, because each step of CycleCell has put its own text in the label.
    SetHexagramLabel(k, "#" + QString::number(chosen) + "  (" + ToQ(qz::LinePicture(lines)) + ")");
  }
  Redraw();
}
