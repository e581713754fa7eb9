// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_box.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "emblem.h"
#include "version.h"

// Builds a fixed-size dialog showing an emblem, the program's title and version, a credit line and
// the licence notice. The constructor creates and places the widgets, then calls Retranslate last,
// because that method writes to labels and a button that must exist by then. changeEvent runs it
// again on a language change.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form5");
  // Below the emblem, across the box: the licence and its no-warranty line.
  setFixedSize(417, 222);

  emblemPanel = new QFrame(this);
  emblemPanel->setObjectName("Panel1");
  emblemPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  emblemPanel->setGeometry(8, 8, 176 + 2, 122 + 2);
  auto* layout = new QVBoxLayout(emblemPanel);
  layout->setContentsMargins(1, 1, 1, 1);
  emblemImage = new QLabel(emblemPanel);
  emblemImage->setObjectName("Image1");
  emblemImage->setPixmap(DrawEmblem());
  layout->addWidget(emblemImage);

  titleLabel = new QLabel(this);
  titleLabel->setObjectName("Label1");
  QFont title("Tahoma");
  // A size in pixels does not grow with the screen's font DPI, so the title keeps to the fixed
  // coordinates around it.
  title.setPixelSize(19);
  title.setBold(true);
  titleLabel->setFont(title);
  titleLabel->move(200, 8);

  // The version reads the same in every language, so it is set and fitted once here, not in
  // Retranslate.
  versionLabel = new QLabel(QString("v") + qz::kVersion, this);
  versionLabel->setObjectName("Label2");
  versionLabel->move(200, 34);
  versionLabel->adjustSize();

  makersLabel = new QLabel(this);
  makersLabel->setObjectName("Label4");
  makersLabel->setGeometry(200, 56, 210, 32);
  makersLabel->setWordWrap(true);

  licenceLabel = new QLabel(this);
  licenceLabel->setObjectName("Label5");
  licenceLabel->setGeometry(8, 136, 401, 46);
  licenceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  licenceLabel->setWordWrap(true);

  okButton = new QPushButton(this);
  okButton->setObjectName("Button1");
  okButton->setGeometry(328, 189, 81, 25);
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  Retranslate();
}

void AboutBox::Retranslate() {
  setWindowTitle(tr("About QZC"));
  titleLabel->setText(tr("QZ calculator"));
  // The title has a position but no set width, so it is refitted to each new text; otherwise a
  // longer translation would be cut off.
  titleLabel->adjustSize();
  makersLabel->setText(tr("Made by the QZ calculator makers, for patient players."));
  licenceLabel->setText(tr("Free software under the GNU General Public License, version 3 or later.") + "\n" +
                        tr("This program comes with ABSOLUTELY NO WARRANTY."));
  okButton->setText(tr("Ok"));
}

void AboutBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  // The base class gets the language change too, as it does every other change event.
  QDialog::changeEvent(event);
}
