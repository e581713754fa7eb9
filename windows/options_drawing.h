// The two drawings of the Options dialog: the tick grid of ranks and suits in
// use, and the picture of the six lines beside the rank targets.
#pragma once

#include <QWidget>

class TForm6;

class TickGridBox : public QWidget {
 public:
  TickGridBox(const TForm6* form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TForm6* form_;
};

class AssignmentImage : public QWidget {
 public:
  AssignmentImage(const TForm6* form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TForm6* form_;
};
