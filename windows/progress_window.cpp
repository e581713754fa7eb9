// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "engine.h"

// Shows the progress of a build in a small dialog and reports a click on its button through
// breakClicked, leaving the decision to the receiver. Start sets the offset and scale that Move
// uses to turn 64-bit positions into bar values, so it has to come first. Finish only hides the
// window, which can then be started again.
ProgressWindow::ProgressWindow(qz::Engine& engine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      e_(engine) {
  setObjectName("Form4");
  setFixedSize(234, 51);

  framePanel = new QFrame(this);
  framePanel->setObjectName("Panel1");
  framePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  framePanel->setGeometry(0, 0, 234, 17);
  auto* panelLayout = new QVBoxLayout(framePanel);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  buildBar = new QProgressBar(framePanel);
  buildBar->setObjectName("ProgressBar1");
  buildBar->setRange(0, 100);
  buildBar->setTextVisible(false);
  panelLayout->addWidget(buildBar);

  breakButton = new QPushButton(this);
  breakButton->setObjectName("Button1");
  breakButton->setGeometry((234 - 75) / 2, 22, 75, 25);
  connect(breakButton, &QPushButton::clicked, this, &ProgressWindow::breakClicked);
  Retranslate();
}

// Wide enough for its caption beside the title bar's buttons, as the window
// manager's font draws it (the application's font, a little larger at most).
void ProgressWindow::Retranslate() {
  setWindowTitle(tr("Calculating variants. Please, stand by..."));
  breakButton->setText(tr("Break"));
  QFont title = font();
  title.setBold(true);
  // A title 200 pixels wide gives 200 * 6 / 5 + 90 = 330; up to 120 pixels the minimum of 234
  // holds.
  const int width = std::max(234, QFontMetrics(title).horizontalAdvance(windowTitle()) * 6 / 5 + 90);
  setFixedSize(width, 51);
  framePanel->setGeometry(0, 0, width, 17);
  breakButton->move((width - 75) / 2, 22);
}

void ProgressWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

int ProgressWindow::Scaled(int64_t value) const { return int((value - minimum_) >> shift_); }

// Every build starts unbroken: the build itself clears the request.
void ProgressWindow::Start(int64_t minimum, int64_t maximum) {
  minimum_ = minimum;
  // Finds the smallest shift that fits the span into an int: 5,000,000,000 needs 2, giving
  // 1,250,000,000.
  shift_ = 0;
  while (((maximum - minimum) >> shift_) > INT_MAX) ++shift_;
  // A maximum below the minimum would scale to a negative number, so the range is held at 0.
  buildBar->setRange(0, std::max(Scaled(maximum), 0));
  buildBar->setValue(0);
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  show();
  raise();
}

void ProgressWindow::Move(int64_t position) { buildBar->setValue(Scaled(position)); }

void ProgressWindow::Finish() { hide(); }

// QDialog sends a close request through reject() too, so with an empty body the window stays until
// Finish hides it.
void ProgressWindow::reject() {}
