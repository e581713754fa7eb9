/*
 * Runs the small progress window shown while variants are calculated. Start clears the break flag,
 * fits a 64-bit range to the bar and shows the window; Move then advances the bar and Finish hides
 * it. The Break button reports back only through the engine's breakRequested flag.
 */
#include "Unit4.h"

#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>

#include "Unit7.h"
#include "engine.h"

TForm4::TForm4(qz::Engine& engine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      e_(engine) {
  setObjectName("Form4");
  setWindowTitle("Calculating variants. Please, stand by...");
  setFixedSize(234, 51);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(0, 0, 234, 17);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  panelLayout->addWidget(ProgressBar1);

  Button1 = new QPushButton("Break", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry((234 - 75) / 2, 22, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
}

int TForm4::Scaled(int64_t value) const { return int((value - minimum_) >> shift_); }

void TForm4::Start(int64_t minimum, int64_t maximum) {
  e_.run.breakRequested = false;
  minimum_ = minimum;
  // QProgressBar counts in int, so a wide range is halved until it fits: a span of 10,000,000,000
  // takes a shift of 3 and becomes 1,250,000,000.
  shift_ = 0;
  while (((maximum - minimum) >> shift_) > INT_MAX) ++shift_;
  ProgressBar1->setRange(0, std::max(Scaled(maximum), 0));
  ProgressBar1->setValue(0);
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  show();
  raise();
}

void TForm4::Move(int64_t position) { ProgressBar1->setValue(Scaled(position)); }

void TForm4::Finish() { hide(); }

// Escape lands here and does nothing, so it cannot hide the window in the middle of a run.
void TForm4::reject() {}

void TForm4::Button1Click() {
  if (!confirmation_) return;
  // The answer overwrites the flag, so a false one leaves the run going.
  e_.run.breakRequested = confirmation_->Ask();
}
