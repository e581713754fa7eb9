// The About box.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(QWidget* parent = nullptr);

 private:
  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label4;
  QPushButton* Button1;
};
