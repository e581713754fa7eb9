// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows ask of the user through modal dialogs. Tests replace these
// so that no dialog blocks them; the program keeps the defaults.
#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// The answers to a settings file that could not be written at close.
enum class SaveFailureChoice { kRetry, kCloseWithoutSaving, kCancel };

struct WindowHooks {
  // Shows a message; the default is a modal message box over `parent`.
  std::function<void(QWidget* parent, const QString& text)> showMessage;
  // Runs an open or save dialog prepared by the caller (title, suffix, mode);
  // returns the chosen path, empty when the user cancelled.
  std::function<QString(QFileDialog& dialog)> runFileDialog;
  // Shows why the settings could not be saved and asks what to do; the
  // default is a modal message box with Retry, Close without saving, Cancel.
  std::function<SaveFailureChoice(QWidget* parent, const QString& text)> askAfterFailedSave;

  // Fills in the defaults for the hooks left empty.
  void Complete();
};
