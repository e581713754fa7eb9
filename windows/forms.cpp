#include "forms.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "engine.h"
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
  forms.form1 = std::make_unique<TForm1>(engine, std::move(hooks));
  TForm1* main = forms.form1.get();
  // The hex table comes before the filter dialog that is handed it; it reads and
  // writes no setting, so its creation may move ahead of the filter dialog's.
  forms.form3 = new TForm3(main);
  forms.form2 = new TForm2(engine, forms.form3, main);
  forms.form4 = new TForm4(engine, main);
  forms.form5 = new TForm5(main);
  forms.form6 = new TForm6(engine, main);
  forms.form7 = new TForm7(main);
  forms.form4->SetConfirmation(forms.form7);
  main->SetDialogs(forms.form2, forms.form4, forms.form5, forms.form6, forms.form7);

  QObject::connect(forms.form2, &TForm2::summaryChanged, main, &TForm1::RefreshSummary);
  QObject::connect(forms.form6, &TForm6::clearCaptionChanged, main, &TForm1::ShowClearCaption);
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
