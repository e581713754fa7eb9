#include "window_hooks.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void WindowHooks::Complete() {
  if (!showMessage) {
    showMessage = [](QWidget* parent, const QString& text) { QMessageBox::warning(parent, "QZ calculator", text); };
  }
  if (!askAfterFailedSave) {
    askAfterFailedSave = [](QWidget* parent, const QString& text) {
      QMessageBox box(QMessageBox::Warning, "QZ calculator", text, QMessageBox::NoButton, parent);
      box.setObjectName("SaveFailedBox");
      QPushButton* retry = box.addButton(QMessageBox::Retry);
      QPushButton* discard = box.addButton("Close without saving", QMessageBox::DestructiveRole);
      QPushButton* cancel = box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(retry);
      box.setEscapeButton(cancel);
      box.exec();
      if (box.clickedButton() == retry) return SaveFailureChoice::kRetry;
      if (box.clickedButton() == discard) return SaveFailureChoice::kCloseWithoutSaving;
      return SaveFailureChoice::kCancel;
    };
  }
  if (!runFileDialog) {
    runFileDialog = [](QFileDialog& dialog) {
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
  }
}
