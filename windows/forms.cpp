// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms.h"

#include "about_box.h"
#include "break_confirmation.h"
#include "engine.h"
#include "filter_dialog.h"
#include "hex_table.h"
#include "language.h"
#include "main_window.h"
#include "options_dialog.h"
#include "progress_window.h"
#include "qt_text.h"
#include "result_view.h"
#include "results_database.h"
#include "statistics_view.h"
#include "tooltips.h"
#include "window_state.h"

Forms::Forms() = default;
Forms::~Forms() = default;
Forms::Forms(Forms&&) noexcept = default;
Forms& Forms::operator=(Forms&&) noexcept = default;

Forms CreateForms(qz::Engine& engine, WindowHooks hooks) {
  Forms forms;
  const WindowHooks databaseHooks = hooks;
  const WindowHooks resultViewHooks = hooks;
  forms.mainWindow = std::make_unique<MainWindow>(engine, std::move(hooks));
  MainWindow* main = forms.mainWindow.get();
  // The hex table comes before the filter dialog that is handed it; it reads and
  // writes no setting, so its creation may move ahead of the filter dialog's.
  forms.hexTable = new HexTable(main);
  forms.filterDialog = new FilterDialog(engine, forms.hexTable, main);
  forms.progressWindow = new ProgressWindow(engine, main);
  forms.aboutBox = new AboutBox(main);
  forms.optionsDialog = new OptionsDialog(engine, main);
  forms.breakConfirmation = new BreakConfirmation(main);
  main->SetDialogs(forms.filterDialog, forms.progressWindow, forms.aboutBox, forms.optionsDialog,
                   forms.breakConfirmation);

  QObject::connect(forms.filterDialog, &FilterDialog::summaryChanged, main, &MainWindow::RefreshSummary);
  QObject::connect(forms.optionsDialog, &OptionsDialog::clearThresholdChanged, main, &MainWindow::ShowClearCaption);
  // What the dialogs showed while being created.
  main->RefreshSummary();
  main->ShowClearCaption(engine.settings.clearThreshold);
  new StatisticsView(engine, *main);                  // a dock of the main window, which owns it
  new ResultsDatabase(engine, *main, databaseHooks);  // File menu commands, owned by the main window
  new ResultView(engine, *main, resultViewHooks);     // a dock of the main window, which owns it
  AddLanguageMenu(*main->ViewMenu());
  // Every dock is created above: the saved state places them all.
  RestoreWindowState(*main);
  main->RestoreTask(RememberedTask());
  for (QWidget* window : std::initializer_list<QWidget*>{main, forms.filterDialog, forms.hexTable, forms.progressWindow,
                                                         forms.aboutBox, forms.optionsDialog, forms.breakConfirmation})
    AttachToolTips(*window);
  return forms;
}
