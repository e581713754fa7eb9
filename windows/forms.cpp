#include "forms.h"

#include "about_box.h"
#include "break_confirmation.h"
#include "engine.h"
#include "filter_dialog.h"
#include "hex_table.h"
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
  forms.form1 = std::make_unique<MainWindow>(engine, std::move(hooks));
  MainWindow* main = forms.form1.get();
  // The hex table comes before the filter dialog that is handed it; it reads and
  // writes no setting, so its creation may move ahead of the filter dialog's.
  forms.form3 = new HexTable(main);
  forms.form2 = new FilterDialog(engine, forms.form3, main);
  forms.form4 = new ProgressWindow(engine, main);
  forms.form5 = new AboutBox(main);
  forms.form6 = new OptionsDialog(engine, main);
  forms.form7 = new BreakConfirmation(main);
  forms.form4->SetConfirmation(forms.form7);
  main->SetDialogs(forms.form2, forms.form4, forms.form5, forms.form6, forms.form7);

  QObject::connect(forms.form2, &FilterDialog::summaryChanged, main, &MainWindow::RefreshSummary);
  QObject::connect(forms.form6, &OptionsDialog::clearCaptionChanged, main, &MainWindow::ShowClearCaption);
  // What the dialogs showed while being created.
  main->RefreshSummary();
  main->ShowClearCaption(ToQ("Clear at RN > " + qz::Decimal(engine.settings.clearThreshold)));
  new StatisticsView(engine, *main);                  // a dock of the main window, which owns it
  new ResultsDatabase(engine, *main, databaseHooks);  // File menu commands, owned by the main window
  new ResultView(engine, *main, resultViewHooks);     // a dock of the main window, which owns it
  // Every dock is created above: the saved state places them all.
  RestoreWindowState(*main);
  for (QWidget* window : std::initializer_list<QWidget*>{main, forms.form2, forms.form3, forms.form4, forms.form5,
                                                         forms.form6, forms.form7})
    AttachToolTips(*window);
  return forms;
}
