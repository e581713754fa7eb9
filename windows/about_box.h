// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#pragma once

#include <QDialog>

// A dialog that keeps pointers to its widgets so their texts can be renewed in place.
class QFrame;
class QLabel;
class QPushButton;

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();

  // Qt's parent-child tree deletes these widgets, so no destructor is needed.
  QFrame* emblemPanel;
  QLabel* emblemImage;
  QLabel* titleLabel;
  QLabel* versionLabel;
  QLabel* makersLabel;
  QLabel* licenceLabel;
  QPushButton* okButton;
};
