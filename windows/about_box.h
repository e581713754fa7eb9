// The About box.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

 private:
  QFrame* emblemPanel;
  QLabel* emblemImage;
  QLabel* titleLabel;
  QLabel* versionLabel;
  QLabel* makersLabel;
  QPushButton* okButton;
};
