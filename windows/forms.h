// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows, created in their fixed order and held together.
#pragma once

#include <memory>

#include "window_hooks.h"

class MainWindow;
class FilterDialog;
class HexTable;
class ProgressWindow;
class AboutBox;
class OptionsDialog;
class BreakConfirmation;

namespace qz {
struct Engine;
}

// The main window owns the dialogs (they are its children).
struct Forms {
  std::unique_ptr<MainWindow> mainWindow;
  FilterDialog* filterDialog = nullptr;
  HexTable* hexTable = nullptr;
  ProgressWindow* progressWindow = nullptr;
  AboutBox* aboutBox = nullptr;
  OptionsDialog* optionsDialog = nullptr;
  BreakConfirmation* breakConfirmation = nullptr;

  Forms();
  ~Forms();
  Forms(Forms&&) noexcept;
  Forms& operator=(Forms&&) noexcept;
};

// MainWindow first: its creation reads the configuration and must need no dialog.
Forms CreateForms(qz::Engine& engine, WindowHooks hooks = {});
