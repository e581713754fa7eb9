#include "window_hooks.h"

#include <QFileDialog>
#include <QMessageBox>

void WindowHooks::Complete() {
  if (!showMessage) {
    showMessage = [](QWidget* parent, const QString& text) { QMessageBox::warning(parent, "QZ calculator", text); };
  }
  if (!runFileDialog) {
    runFileDialog = [](QFileDialog& dialog) {
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
  }
}
