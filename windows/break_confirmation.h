// SPDX-License-Identifier: GPL-3.0-or-later
// The break confirmation "Break running process ?".
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class BreakConfirmation : public QDialog {
  Q_OBJECT

 public:
  explicit BreakConfirmation(QWidget* parent = nullptr);

  // Shows the confirmation modally, above every window of the program and
  // centred on `asker` (the main window when none); true when the user
  // answered Yes.
  // `question` replaces "Break running process ?" for this showing (the
  // question of a quit, which says that Yes also quits).
  bool Ask(QWidget* asker = nullptr, const QString& question = {});

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();
  // Wide enough for the question shown, its buttons centred under it.
  void Fit();

  QLabel* questionLabel;
  QPushButton* yesButton;
  QPushButton* noButton;
  bool breakConfirmed_ = false;
  QString question_;
};
