// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern editor of the filter dialog: per suit, the cards of the ranks on
// the six hexagram lines, the lines they make and the hexagram they name.
#pragma once

#include <QLabel>
#include <QObject>
#include <functional>

#include "text.h"

class QGroupBox;
class QPushButton;

namespace qz {
struct Engine;
}

// A card of one suit block; a click cycles its pattern cell.
class CardLabel : public QLabel {
  Q_OBJECT

 public:
  CardLabel(int suit, int rank, QWidget* parent);
  int suit() const { return suit_; }  // 1..4
  int rank() const { return rank_; }  // 1..12, place among the ranks in use
  void SetLook(int state);

 signals:
  void clicked(CardLabel* card);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Reached by Tab: Space or Return cycles the cell, as a click does.
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int suit_, rank_;
};

class MarksPaintBox;

class PatternEditor : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void()> updateBalanceBoxes;
    std::function<int()> pickHexagram;     // -1 when nothing was picked
    std::function<bool()> buttonsEnabled;  // CheckBox2 checked
  };

  PatternEditor(qz::Engine& engine, QGroupBox* box, Hooks hooks);

  void RebuildPatternEditor(bool creating);
  // The captions of the suits' buttons in the language shown.
  void Retranslate();
  void CycleCell(CardLabel* card);
  void SetCellState(CardLabel* card, int state);
  QString HexagramLabelText(int suit) const;
  void ResetHexagramLabels();
  void HideCardLabels();
  // The look of the editor follows CheckBox2.
  void SetActive(bool active);
  bool active() const { return active_; }

  // State of the mark of line n (1..6), target t (1..2) in block k (1..4).
  int MarkState(int suit, int line, int target) const;
  // Reference point of a mark in paint box coordinates.
  static QPoint MarkPoint(int suit, int line, int target);
  void Paint(QPainter& p);
  void ClickAt(int x, int y);

  void ClearClick(int suit);
  void SetClick(int suit);

  CardLabel* card(int suit, int rank) const { return cards_[suit - 1][rank - 1]; }
  QLabel* hexagramLabel(int suit) const { return hexLabels_[suit - 1]; }
  QWidget* paintBox() const;

 private:
  CardLabel* CardOfValency(int suit, int valency) const;
  void SetHexagramLabel(int suit, const QString& text);
  void Redraw();
  // Tab goes through each suit's cards in reading order, then its buttons.
  void OrderTabs();

  qz::Engine& e_;
  QGroupBox* box_;
  Hooks hooks_;
  MarksPaintBox* paintBox_;
  CardLabel* cards_[4][12] = {};
  QPushButton* buttons_[4][2] = {};  // "clear", "set"
  QLabel* hexLabels_[4] = {};
  bool active_ = true;
};
