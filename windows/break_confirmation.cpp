#include "break_confirmation.h"

#include <QLabel>
#include <QPushButton>

BreakConfirmation::BreakConfirmation(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("Form7");
  setWindowTitle(QString());
  setModal(true);
  setFixedSize(260, 86);

  Label1 = new QLabel("Break running process ?", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(0, 14, 260, 20);

  btYes = new QPushButton("Yes", this);
  btYes->setObjectName("btYes");
  btYes->setGeometry(40, 48, 75, 25);
  btNo = new QPushButton("No", this);
  btNo->setObjectName("btNo");
  btNo->setGeometry(145, 48, 75, 25);
  // "No" is the default at every showing, whichever button was used last, so
  // that Enter never breaks a build or a search.
  btYes->setAutoDefault(false);
  btNo->setAutoDefault(false);
  btNo->setDefault(true);

  connect(btYes, &QPushButton::clicked, this, [this] {
    breakConfirmed_ = true;
    accept();
  });
  connect(btNo, &QPushButton::clicked, this, &QDialog::reject);
}

bool BreakConfirmation::Ask() {
  exec();
  return breakConfirmed_;
}

// Every showing starts unconfirmed: any way of closing but Yes means No.
void BreakConfirmation::showEvent(QShowEvent* event) {
  breakConfirmed_ = false;
  QDialog::showEvent(event);
  btNo->setDefault(true);
  btNo->setFocus();
}
