// The About box.
#pragma once

#include <QDialog>

// Forward declarations are enough here, since the class holds only pointers to these widgets.
class QFrame;
class QLabel;
class QPushButton;

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm5(QWidget* parent = nullptr);

 private:
  QFrame* emblemPanel;
  QLabel* emblemImage;
  QLabel* titleLabel;
  QLabel* versionLabel;
  QLabel* makersLabel;
  QPushButton* okButton;
};
