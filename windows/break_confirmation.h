// The break confirmation "Break running process ?".
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class BreakConfirmation : public QDialog {
  Q_OBJECT

 public:
  explicit BreakConfirmation(QWidget* parent = nullptr);

  // Shows the confirmation modally; true when the user answered Yes.
  bool Ask();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();

  QLabel* questionLabel;
  QPushButton* yesButton;
  QPushButton* noButton;
  bool breakConfirmed_ = false;
};
