// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_hooks.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Translated at each call rather than kept, so a box opened after a language switch has its title
// in the new language.
QString ProgramName() { return QCoreApplication::translate("WindowHooks", "QZ calculator"); }

}  // namespace

// Hooks already set are left as they are. Run this before any hook is used, since calling an empty
// std::function throws.
void WindowHooks::Complete() {
  if (!showMessage) {
    showMessage = [](QWidget* parent, const QString& text) { QMessageBox::warning(parent, ProgramName(), text); };
  }
  if (!askAfterFailedSave) {
    askAfterFailedSave = [](QWidget* parent, const QString& text) {
      QMessageBox box(QMessageBox::Warning, ProgramName(), text, QMessageBox::NoButton, parent);
      box.setObjectName("SaveFailedBox");
      QPushButton* retry = box.addButton(QMessageBox::Retry);
      QPushButton* discard = box.addButton(QCoreApplication::translate("WindowHooks", "Close without saving"),
                                           QMessageBox::DestructiveRole);
      QPushButton* cancel = box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(retry);
      // Escape and the box's close button then count as a click on Cancel.
      box.setEscapeButton(cancel);
      box.exec();
      // The clicked button is compared by pointer, as the added discard button has no standard
      // code that exec could return.
      if (box.clickedButton() == retry) return SaveFailureChoice::kRetry;
      if (box.clickedButton() == discard) return SaveFailureChoice::kCloseWithoutSaving;
      return SaveFailureChoice::kCancel;
    };
  }
  if (!runFileDialog) {
    runFileDialog = [](QFileDialog& dialog) {
      // Only the first path counts; value(0) gives an empty string, the sign for cancelled, should
      // the list be empty.
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
  }
}
