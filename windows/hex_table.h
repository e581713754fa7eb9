// SPDX-License-Identifier: GPL-3.0-or-later
// The hex table: the 64 hexagrams in an 8 x 8 table, one picked with the mouse.
#pragma once

#include <QDialog>

class HexTablePaintBox;

class HexTable : public QDialog {
  Q_OBJECT

 public:
  explicit HexTable(QWidget* parent = nullptr);

  // The hexagram picked at the last opening, -1 when the window was closed otherwise.
  int ChosenHexagram() const { return chosenHexagram_; }

  // Hexagram number of the cell in column i and row j (1..8 each).
  static int CellHexagram(int column, int row);

  void PointAt(int x, int y);
  void PickPointed();
  // The keyboard's pointer: the arrows move it by one cell, from the top-left
  // cell at the first press; Return, Enter and Space pick the cell pointed.
  void PointNext(int columns, int rows);
  // The cell pointed (0-based column and row), or an empty rectangle.
  QRect PointedCell() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  HexTablePaintBox* hexTable;
  int chosenHexagram_ = -1;
  int column_ = -1;  // cell under the pointer, -1 before the first move
  int row_ = -1;
  void ShowPointed();
};
