// SPDX-License-Identifier: GPL-3.0-or-later
#include "break_confirmation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

BreakConfirmation::BreakConfirmation(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Form7");
  setWindowTitle(QString());
  setModal(true);
  setFixedSize(260, 86);

  questionLabel = new QLabel(this);
  questionLabel->setObjectName("Label1");
  questionLabel->setAlignment(Qt::AlignCenter);
  questionLabel->setGeometry(0, 14, 260, 20);

  yesButton = new QPushButton(this);
  yesButton->setObjectName("btYes");
  yesButton->setGeometry(40, 48, 75, 25);
  noButton = new QPushButton(this);
  noButton->setObjectName("btNo");
  noButton->setGeometry(145, 48, 75, 25);
  // "No" is the default at every showing, whichever button was used last, so
  // that Enter never breaks a build or a search.
  yesButton->setAutoDefault(false);
  noButton->setAutoDefault(false);
  noButton->setDefault(true);

  connect(yesButton, &QPushButton::clicked, this, [this] {
    breakConfirmed_ = true;
    accept();
  });
  connect(noButton, &QPushButton::clicked, this, &QDialog::reject);
  Retranslate();
}

void BreakConfirmation::Retranslate() {
  questionLabel->setText(question_.isEmpty() ? tr("Break running process ?") : question_);
  yesButton->setText(tr("Yes"));
  noButton->setText(tr("No"));
  Fit();
}

void BreakConfirmation::Fit() {
  const int width = std::max(260, questionLabel->fontMetrics().horizontalAdvance(questionLabel->text()) + 40);
  setFixedSize(width, 86);
  questionLabel->setGeometry(0, 14, width, 20);
  yesButton->move(width / 2 - 90, 48);
  noButton->move(width / 2 + 15, 48);
}

void BreakConfirmation::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

// Above the progress window, which stays on top of the others, and where the
// user looks: on the window that asked.
bool BreakConfirmation::Ask(QWidget* asker, const QString& question) {
  question_ = question;
  Retranslate();
  QWidget* over = asker ? asker->window() : parentWidget();
  if (over) move(over->frameGeometry().center() - QPoint(width() / 2, height() / 2));
  QTimer::singleShot(0, this, [this] {
    raise();
    activateWindow();
  });
  exec();
  question_.clear();
  Retranslate();
  return breakConfirmed_;
}

// Each answer has its letter in both languages, whichever is shown: Y or Д
// for Yes, N or Н for No. Escape means No, as does Enter (the default button).
void BreakConfirmation::keyPressEvent(QKeyEvent* event) {
  const QString letter = event->text().toLower();
  if (!(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
    if (letter == QLatin1String("y") || letter == QString(QChar(0x0434))) {
      yesButton->click();
      return;
    }
    if (letter == QLatin1String("n") || letter == QString(QChar(0x043D))) {
      noButton->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

// Every showing starts unconfirmed: any way of closing but Yes means No.
void BreakConfirmation::showEvent(QShowEvent* event) {
  breakConfirmed_ = false;
  QDialog::showEvent(event);
  noButton->setDefault(true);
  noButton->setFocus();
}
