// The keys of the card grid as buttons. The engine's grid decides caption,
// place, font, enabled and shown state; the buttons only follow it.
#pragma once

#include <QObject>
#include <array>

#include "card_grid.h"

class QPushButton;
class QWidget;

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

  QPushButton* key(int index) const { return keys_[size_t(index)]; }

 signals:
  void keyClicked(int index);

 private:
  const qz::CardGrid& grid_;
  std::array<QPushButton*, qz::kGridKeys> keys_ = {};
  bool frozen_ = false;
};
