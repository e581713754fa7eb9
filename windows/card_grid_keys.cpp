// SPDX-License-Identifier: GPL-3.0-or-later
#include "card_grid_keys.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "qt_text.h"

namespace {

// A key of the grid: a push button that marks the keyboard focus with a frame
// in the highlight colour, plain enough to see on keys this small.
class CardKeyButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
};

constexpr int kKeyWidth = 24, kKeyHeight = 16;

QRect RectOf(const qz::CardGrid& grid, int index) { return KeyRect(grid.keys[size_t(index)], grid.rankCount); }

// A key's centre, in doubled coordinates so that it stays whole.
QPoint Centre2(const QRect& key) { return {2 * key.left() + key.width(), 2 * key.top() + key.height()}; }

// The place reading order sorts by: the top row first, left to right.
std::pair<int, int> ReadingPlace(const qz::CardGrid& grid, int index) {
  const QRect r = RectOf(grid, index);
  return {r.top(), r.left()};
}

}  // namespace

QRect KeyRect(const qz::GridKey& key, int rankCount) {
  const int R = rankCount;
  QPoint at;
  switch (key.kind) {
    case qz::KeyKind::kCard:
      at = {8 + 24 * (key.rank - 1), 16 + 20 * (key.suit - 1)};
      break;
    case qz::KeyKind::kRank:
      at = {8 + 24 * (key.rank - 1), 108};
      break;
    case qz::KeyKind::kSuit:
      at = {24 * R + 32, 16 + 20 * (key.suit - 1)};
      break;
    case qz::KeyKind::kGap:
      at = {24 * R + 40, 100};
      break;
    case qz::KeyKind::kAny:
      at = {24 * R + 16, 100};
      break;
  }
  return {at, QSize(kKeyWidth, kKeyHeight)};
}

int CardsGroupWidth(const qz::CardGrid& grid) { return 24 * grid.rankCount + 72; }

int NeighbourKey(const qz::CardGrid& grid, const std::array<bool, qz::kGridKeys>& usable, int from,
                 GridDirection direction) {
  if (from < 0 || from > grid.lastKey || from >= qz::kGridKeys) return from;
  const QRect a = RectOf(grid, from);
  const QPoint ca = Centre2(a);
  const bool horizontal = direction == GridDirection::kLeft || direction == GridDirection::kRight;
  const int sign = direction == GridDirection::kRight || direction == GridDirection::kDown ? 1 : -1;
  // Keys in line with `from` (their extents across the direction overlap) come
  // first, nearest along the direction, then nearest across it; then any other
  // key ahead in the direction, by a distance that weighs the step aside
  // twice, so that a used key never leaves the arrow with nowhere to go.
  int best = from;
  long long bestScore = std::numeric_limits<long long>::max();
  for (int i = 0; i <= grid.lastKey && i < qz::kGridKeys; ++i) {
    if (i == from || !usable[size_t(i)]) continue;
    const QRect b = RectOf(grid, i);
    const QPoint cb = Centre2(b);
    const int along = sign * (horizontal ? cb.x() - ca.x() : cb.y() - ca.y());
    const int across = std::abs(horizontal ? cb.y() - ca.y() : cb.x() - ca.x());
    if (along <= 0) continue;
    const bool inLine = across < (horizontal ? a.height() + b.height() : a.width() + b.width());
    const long long score = inLine ? (long long)along * 10000 + across : (1LL << 40) + along + 2LL * across;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

int EndKey(const qz::CardGrid& grid, const std::array<bool, qz::kGridKeys>& usable, bool last, int from) {
  int best = -1;
  for (int i = 0; i <= grid.lastKey && i < qz::kGridKeys; ++i) {
    if (!usable[size_t(i)]) continue;
    const std::pair place = ReadingPlace(grid, i);
    if (best < 0) {
      best = i;
      continue;
    }
    const std::pair bestPlace = ReadingPlace(grid, best);
    if (last ? place > bestPlace : place < bestPlace) best = i;
  }
  return best < 0 ? from : best;
}

int NextKeyInReadingOrder(const qz::CardGrid& grid, const std::array<bool, qz::kGridKeys>& usable, int from) {
  if (from < 0 || from > grid.lastKey || from >= qz::kGridKeys) return EndKey(grid, usable, false, -1);
  const std::pair after = ReadingPlace(grid, from);
  int best = -1;
  for (int i = 0; i <= grid.lastKey && i < qz::kGridKeys; ++i) {
    if (i == from || !usable[size_t(i)]) continue;
    const std::pair place = ReadingPlace(grid, i);
    if (place <= after) continue;
    if (best < 0 || place < ReadingPlace(grid, best)) best = i;
  }
  return best >= 0 ? best : EndKey(grid, usable, false, -1);
}

CardGridKeys::CardGridKeys(const qz::CardGrid& grid, QWidget* parent) : QObject(parent), grid_(grid) {
  QFont font = parent->font();
  font.setPixelSize(11);
  for (int i = 0; i < qz::kGridKeys; ++i) {
    auto* button = new CardKeyButton(parent);
    button->setObjectName(QString("CardKey%1").arg(i));
    // Only the current key is a Tab stop, and a click never takes the focus:
    // the task field keeps it and its selection while the mouse builds a task.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(font);
    button->hide();
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, i] {
      // The key clicked becomes the current one; the focus follows only when
      // the grid had it.
      const QWidget* focus = keys_[size_t(i)]->window()->focusWidget();
      SetCurrent(i, focus && IndexOf(focus) >= 0);
      emit keyClicked(i);
    });
    keys_[size_t(i)] = button;
  }
  Sync();
}

std::array<bool, qz::kGridKeys> CardGridKeys::UsableKeys() const {
  std::array<bool, qz::kGridKeys> usable = {};
  if (!grid_.created || frozen_) return usable;
  for (int i = 0; i <= grid_.lastKey && i < qz::kGridKeys; ++i) {
    const qz::GridKey& key = grid_.keys[size_t(i)];
    usable[size_t(i)] = keys_[size_t(i)] && key.shown && key.enabled;
  }
  return usable;
}

int CardGridKeys::IndexOf(const QObject* key) const {
  for (int i = 0; i < qz::kGridKeys; ++i)
    if (keys_[size_t(i)] && keys_[size_t(i)] == key) return i;
  return -1;
}

void CardGridKeys::SetCurrent(int index, bool focus) {
  if (index < 0 || !keys_[size_t(index)]) return;
  QPushButton* next = keys_[size_t(index)];
  next->setFocusPolicy(Qt::TabFocus);
  if (focus) next->setFocus(Qt::OtherFocusReason);
  if (current_ >= 0 && current_ != index && keys_[size_t(current_)])
    keys_[size_t(current_)]->setFocusPolicy(Qt::NoFocus);
  current_ = index;
}

void CardGridKeys::Sync() {
  // A current key that can no longer be pressed hands its part to the usable
  // key after it in reading order (the top left one at first), before it is
  // disabled or hidden: Qt would otherwise carry the focus out of the grid.
  const std::array<bool, qz::kGridKeys> usable = UsableKeys();
  if (current_ < 0 || !usable[size_t(current_)]) {
    const int nearest = NextKeyInReadingOrder(grid_, usable, current_);
    const QWidget* focus =
        current_ >= 0 && keys_[size_t(current_)] ? keys_[size_t(current_)]->window()->focusWidget() : nullptr;
    SetCurrent(nearest, focus && focus == keys_[size_t(current_)]);
  }
  for (int i = 0; i < qz::kGridKeys; ++i) {
    QPushButton* button = keys_[size_t(i)];
    if (!button) continue;
    const qz::GridKey& key = grid_.keys[size_t(i)];
    if (!grid_.created || !key.shown) {
      button->hide();
      continue;
    }
    const QString caption = ToQ(key.caption);
    if (button->text() != caption) {
      button->setText(caption);
      button->setToolTip(ToolTipOf(caption));
    }
    button->setGeometry(KeyRect(key, grid_.rankCount));
    if (button->font().bold() != key.bold) {
      QFont font = button->font();
      font.setBold(key.bold);
      button->setFont(font);
    }
    button->setEnabled(key.enabled && !frozen_);
    button->show();
    button->raise();
  }
}

bool CardGridKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const int index = IndexOf(watched);
  if (index < 0) return QObject::eventFilter(watched, event);
  const auto* press = static_cast<QKeyEvent*>(event);
  if (press->modifiers() & ~Qt::KeypadModifier) return QObject::eventFilter(watched, event);
  switch (press->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // As a click: one press per stroke, none while the key is held down.
      if (!press->isAutoRepeat()) keys_[size_t(index)]->click();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      static constexpr GridDirection kDirections[] = {GridDirection::kLeft, GridDirection::kUp, GridDirection::kRight,
                                                      GridDirection::kDown};
      const GridDirection direction = kDirections[press->key() - Qt::Key_Left];
      SetCurrent(NeighbourKey(grid_, UsableKeys(), index, direction), true);
      return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
      SetCurrent(EndKey(grid_, UsableKeys(), press->key() == Qt::Key_End, index), true);
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

void CardGridKeys::SetFrozen(bool frozen) {
  frozen_ = frozen;
  Sync();
}

void CardGridKeys::Free() {
  for (QPushButton*& button : keys_) {
    delete button;
    button = nullptr;
  }
  current_ = -1;
}

QString CardGridKeys::ToolTipOf(const QString& caption) { return tr("Adds %1 to the task").arg(caption); }

void CardGridKeys::RetranslateToolTips() {
  for (QPushButton* button : keys_)
    if (button) button->setToolTip(ToolTipOf(button->text()));
}
