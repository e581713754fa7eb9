// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the card grid as buttons. The engine's grid decides caption,
// font, enabled and shown state and what each key stands for; the window
// places the keys by it and the buttons follow.
//
// The grid is one stop in the window's Tab order: the current key takes the
// focus, the arrow keys move it to the neighbouring key in the direction
// pressed (as the keys are laid out, skipping keys that cannot be pressed),
// Home and End to the first and the last key, and Space or Enter press it as
// a click does.
#pragma once

#include <QObject>
#include <QRect>
#include <array>

#include "card_grid.h"

class QPushButton;
class QWidget;

// Where `key` of a grid of `rankCount` ranks stands in the "Cards" group box:
// the card keys a column per rank and a row per suit, the rank keys under
// them, the suit keys to their right, "??" and "**" below the suit keys.
QRect KeyRect(const qz::GridKey& key, int rankCount);
// The width of the "Cards" group box that holds the grid.
int CardsGroupWidth(const qz::CardGrid& grid);

// The arrow keys' directions on the grid.
enum class GridDirection { kLeft, kRight, kUp, kDown };

// The key an arrow moves to from key `from`: among the keys `usable` marks,
// the nearest one in the same row (or column), else the nearest one anywhere
// ahead in the direction; `from` when there is none.
int NeighbourKey(const qz::CardGrid& grid, const std::array<bool, qz::kGridKeys>& usable, int from,
                 GridDirection direction);
// The first (or the last) usable key in reading order (the top row first,
// left to right), as Home and End move to; `from` when no key is usable.
int EndKey(const qz::CardGrid& grid, const std::array<bool, qz::kGridKeys>& usable, bool last, int from);
// The usable key that follows key `from` in reading order, the first one
// when none follows; -1 when no key is usable. A key pressed and used up
// hands the focus on so: Space, Space types the row's next cards.
int NextKeyInReadingOrder(const qz::CardGrid& grid, const std::array<bool, qz::kGridKeys>& usable, int from);

class CardGridKeys : public QObject {
  Q_OBJECT

 public:
  // Creates the buttons "CardKey0".."CardKey65" as children of `parent`,
  // whose origin is the client area the engine's places refer to.
  CardGridKeys(const qz::CardGrid& grid, QWidget* parent);

  void Sync();
  // Frozen keys are disabled whatever the grid says (during a run or a step).
  void SetFrozen(bool frozen);
  bool frozen() const { return frozen_; }
  // The grid was freed: the buttons go too.
  void Free();
  // The keys' tooltips in the language shown.
  void RetranslateToolTips();

  QPushButton* key(int index) const { return keys_[size_t(index)]; }
  // The key that takes the focus when the grid is tabbed into; -1 when no key
  // can be pressed.
  int currentKey() const { return current_; }

 signals:
  void keyClicked(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<bool, qz::kGridKeys> UsableKeys() const;
  // Makes `index` the current key (the grid's one Tab stop), taking the focus
  // to it when the grid has it.
  void SetCurrent(int index, bool focus);
  int IndexOf(const QObject* key) const;
  static QString ToolTipOf(const QString& caption);

  const qz::CardGrid& grid_;
  std::array<QPushButton*, qz::kGridKeys> keys_ = {};
  int current_ = -1;
  bool frozen_ = false;
};
