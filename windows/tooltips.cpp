#include "tooltips.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <string_view>

namespace {

// A control's tooltip: the window's name, the control's name (a trailing "*"
// stands for any ending, as in "RankCheckBox*" for the twelve rank boxes) and
// the text. A tab of a page control takes the tooltip of its page's name.
struct ToolTip {
  std::string_view window;
  std::string_view control;
  const char* text;
};

constexpr ToolTip kToolTips[] = {
    // The main window (the card keys name their own card).
    {"Form1", "ListBox3", "The filters in force; Change sets them"},
    {"Form1", "Label2", "How many placements the task's segments have, counted when they were last listed"},
    {"Form1", "BtChange", "Opens the filter settings"},
    {"Form1", "Edit1", "The task, built with the card keys; select tokens here to delete them"},
    {"Form1", "BtDelSel", "Deletes the tokens the selection in the task touches"},
    {"Form1", "BtClearTask", "Empties the task"},
    {"Form1", "ListBox1", "Every result, the newest on top; right-click a result to save it"},
    {"Form1", "ListBox2", "The results that passed the filters, the newest on top; right-click a result to save it"},
    {"Form1", "CheckBox4", "Empties both lists by themselves when they pass this many results"},
    {"Form1", "CheckBox2", "Writes every result to results.log"},
    {"Form1", "CheckBox3", "Writes the filtered results to resultsf.log"},
    {"Form1", "BtClearResults", "Empties both lists and sets RN, CN and Filtered to zero"},
    // The filter settings.
    {"Form2", "ComboBox1", "How chains are drawn"},
    {"Form2", "ComboBox2", "One placement of the segments for the whole run, or a new one for each tick"},
    {"Form2", "ComboBox3", "Random exchanges of two cards before each try"},
    {"Form2", "CheckBox1", "Passes only the results whose L(F) is at most the threshold"},
    {"Form2", "ComboBox4", "The largest L(F) that passes"},
    {"Form2", "CheckBox2", "Passes only the results whose static and mobile cards fit the pattern"},
    {"Form2", "CardLabel*", "Click: either, must be static, must be mobile, in turn"},
    {"Form2", "PaintBox1", "Click a bar or a circle to change its card as a click on the card does"},
    {"Form2", "SetButton*", "Picks a hexagram in the hex table and sets the cards of its lines"},
    {"Form2", "ClearButton*", "Sets every card of this suit back to either"},
    {"Form2", "CheckBox4", "Turns each converged chain into the renamed chains that fit the pattern"},
    {"Form2", "CheckBox3", "Passes only the results balanced at the ticked lines"},
    {"Form2", "HbLineBox*", "This line must be balanced"},
    {"Form2", "Button2", "Unticks every line"},
    {"Form2", "Button1", "Closes the filter settings"},
    // The hex table.
    {"Form3", "PaintBox1", "Click a hexagram to pick it"},
    // The progress of the placements.
    {"Form4", "Button1", "Stops listing the placements"},
    // About.
    {"Form5", "Button1", "Closes this box"},
    // Options.
    {"Form6", "ComboBox1", "The letters in use; changed only in the settings file"},
    {"Form6", "Button2", "Ranks 6 to ace and the default line assignment"},
    {"Form6", "TabSheet1", "The ranks in use"},
    {"Form6", "TabSheet2", "Which rank decides each hexagram line"},
    {"Form6", "RankCheckBox*", "Uses this rank in the deck"},
    {"Form6", "SuitCheckBox*", "The suits are always all four"},
    {"Form6", "RankButton*", "Drag onto a cell, or click and then click a cell"},
    {"Form6", "DragButton", "Drop onto a cell"},
    {"Form6", "TargetCell*",
     "Drop or place a rank here: left the rank that decides the line, right the one that can change it"},
    {"Form6", "Bevel2", "Drop or place a rank here to unassign it"},
    {"Form6", "CheckBox1", "Marks each fold segment between \"<\" and \">\""},
    {"Form6", "CheckBox2", "Marks the static cards of the chain"},
    {"Form6", "RadioButton1", "As in 7d!"},
    {"Form6", "RadioButton2", "As in [7d]"},
    {"Form6", "CheckBox4", "Writes the chain without blanks between the cards"},
    {"Form6", "ComboBox3", "The number of results after which the lists are emptied"},
    {"Form6", "Button1", "Closes the options"},
    // "Break running process ?"
    {"Form7", "btYes", "Breaks it"},
    {"Form7", "btNo", "Lets it go on"},
};

bool NameFits(std::string_view pattern, const std::string& name) {
  if (!pattern.empty() && pattern.back() == '*') {
    pattern.remove_suffix(1);
    return std::string_view(name).substr(0, pattern.size()) == pattern;
  }
  return name == pattern;
}

const char* ToolTipOf(const std::string& window, const std::string& control) {
  for (const ToolTip& tip : kToolTips)
    if (tip.window == window && NameFits(tip.control, control)) return tip.text;
  return nullptr;
}

void Apply(QWidget& window) {
  const std::string windowName = window.objectName().toStdString();
  for (QWidget* control : window.findChildren<QWidget*>()) {
    // A dialog's controls are children of the main window as well: each
    // window's own table entries are for its own controls only.
    if (control->window() != &window) continue;
    if (control->toolTip().isEmpty())
      if (const char* text = ToolTipOf(windowName, control->objectName().toStdString()))
        control->setToolTip(QString::fromUtf8(text));
    if (auto* pages = qobject_cast<QTabWidget*>(control))
      for (int i = 0; i < pages->count(); ++i)
        if (pages->tabToolTip(i).isEmpty())
          if (const char* text = ToolTipOf(windowName, pages->widget(i)->objectName().toStdString()))
            pages->setTabToolTip(i, QString::fromUtf8(text));
  }
}

class ToolTipKeeper : public QObject {
 public:
  explicit ToolTipKeeper(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) Apply(window_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
};

}  // namespace

void AttachToolTips(QWidget& window) {
  Apply(window);
  new ToolTipKeeper(window);
}
