#include "break_confirmation.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

BreakConfirmation::BreakConfirmation(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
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
  questionLabel->setText(tr("Break running process ?"));
  yesButton->setText(tr("Yes"));
  noButton->setText(tr("No"));
}

void BreakConfirmation::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

bool BreakConfirmation::Ask() {
  exec();
  return breakConfirmed_;
}

// Every showing starts unconfirmed: any way of closing but Yes means No.
void BreakConfirmation::showEvent(QShowEvent* event) {
  breakConfirmed_ = false;
  QDialog::showEvent(event);
  noButton->setDefault(true);
  noButton->setFocus();
}
