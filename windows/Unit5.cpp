/*
 * Lays out the About box at fixed pixel positions: the drawn emblem in a sunken panel on the left,
 * the title, version and credit on the right, and an Ok button that closes the dialog. Everything
 * is built once, in the constructor.
 */
#include "Unit5.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "emblem.h"
#include "version.h"

TForm5::TForm5(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form5");
  setWindowTitle("About QZC");
  setFixedSize(417, 152);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The extra 2 pixels in each direction make up for the layout's one-pixel margins on opposite
  // sides.
  Panel1->setGeometry(8, 8, 176 + 2, 122 + 2);
  auto* layout = new QVBoxLayout(Panel1);
  layout->setContentsMargins(1, 1, 1, 1);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setPixmap(DrawEmblem());
  layout->addWidget(Image1);

  Label1 = new QLabel("QZ calculator", this);
  Label1->setObjectName("Label1");
  QFont title("Tahoma");
  title.setPixelSize(19);
  title.setBold(true);
  Label1->setFont(title);
  Label1->move(200, 8);
  Label1->adjustSize();

  Label2 = new QLabel(QString("v") + qz::kVersion, this);
  Label2->setObjectName("Label2");
  Label2->move(200, 34);
  Label2->adjustSize();

  Label4 = new QLabel("Made by the QZ calculator makers, for patient players.", this);
  Label4->setObjectName("Label4");
  Label4->setGeometry(200, 56, 210, 32);
  // Wrapping keeps the long sentence inside the 210-pixel width.
  Label4->setWordWrap(true);

  Button1 = new QPushButton("Ok", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(328, 112, 81, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}
