// The hex table: the 64 hexagrams in an 8 x 8 table, one picked with the mouse.
#pragma once

#include <QDialog>

class TForm3 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

  // The hexagram picked at the last opening, -1 when the window was closed otherwise.
  int ChosenHexagram() const { return chosenHexagram_; }

 private:
  int chosenHexagram_ = -1;
};
