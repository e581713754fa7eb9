// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window of the variants build, with its Break button.
#pragma once

#include <QDialog>
#include <cstdint>

class QFrame;
class QProgressBar;
class QPushButton;

namespace qz {
struct Engine;
}

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressWindow(qz::Engine& engine, QWidget* parent = nullptr);

  // Shown without blocking at the start of a build, every build unbroken.
  void Start(int64_t minimum, int64_t maximum);
  void Move(int64_t position);
  void Finish();

 public slots:
  void reject() override;  // Escape does not close it; Break is the way out

 signals:
  // Break was clicked: the main window asks whether to break the listing.
  void breakClicked();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();
  int Scaled(int64_t value) const;

  qz::Engine& e_;
  QFrame* framePanel;
  QProgressBar* buildBar;
  QPushButton* breakButton;
  int64_t minimum_ = 0;
  int shift_ = 0;  // the bar holds int: large builds are shown scaled down
};
