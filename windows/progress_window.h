// The progress window of the variants build, with its Break button.
#pragma once

#include <QDialog>
#include <cstdint>

class QFrame;
class QProgressBar;
class QPushButton;
class BreakConfirmation;

namespace qz {
struct Engine;
}

class ProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ProgressWindow(qz::Engine& engine, QWidget* parent = nullptr);

  // The confirmation that Break asks (created after this window).
  void SetConfirmation(BreakConfirmation* confirmation) { confirmation_ = confirmation; }

  // Shown without blocking at the start of a build, every build unbroken.
  void Start(int64_t minimum, int64_t maximum);
  void Move(int64_t position);
  void Finish();

 public slots:
  void reject() override;  // Escape does not close it; Break is the way out

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();
  void BreakClick();
  int Scaled(int64_t value) const;

  qz::Engine& e_;
  BreakConfirmation* confirmation_ = nullptr;
  QFrame* framePanel;
  QProgressBar* buildBar;
  QPushButton* breakButton;
  int64_t minimum_ = 0;
  int shift_ = 0;  // the bar holds int: large builds are shown scaled down
};
