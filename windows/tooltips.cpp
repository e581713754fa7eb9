// SPDX-License-Identifier: GPL-3.0-or-later
#include "tooltips.h"

#include <QCoreApplication>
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
  // Only a "*" in the last place is special; the window's name above gets no such treatment and
  // must match in full.
  std::string_view control;
  // The English source text, not yet translated: the table is constant, so the words for the
  // current language are looked up each time a tooltip is set.
  const char* text;
};

// Searched from the top, the first fit winning, so a full name must stand before a pattern that
// would also cover it. The same control name may occur under several windows, as CheckBox2 does
// under Form1, Form2 and Form6. QT_TRANSLATE_NOOP leaves the literal as it is and only marks it
// for extraction, under the context that Translated must use too.
constexpr ToolTip kToolTips[] = {
    // The main window (the card keys name their own card).
    {"Form1", "ListBox3", QT_TRANSLATE_NOOP("ToolTips", "The filters in force; Change sets them")},
    {"Form1", "Label2",
     QT_TRANSLATE_NOOP("ToolTips", "How many placements the task's segments have, counted when they were last listed")},
    {"Form1", "BtChange", QT_TRANSLATE_NOOP("ToolTips", "Opens the filter settings")},
    {"Form1", "Edit1",
     QT_TRANSLATE_NOOP("ToolTips", "The task, built with the card keys; select tokens here to delete them")},
    {"Form1", "BtDelSel", QT_TRANSLATE_NOOP("ToolTips", "Deletes the tokens the selection in the task touches")},
    {"Form1", "BtClearTask", QT_TRANSLATE_NOOP("ToolTips", "Empties the task")},
    {"Form1", "ListBox1",
     QT_TRANSLATE_NOOP("ToolTips", "Every result, the newest on top; right-click a result to save it")},
    {"Form1", "ListBox2",
     QT_TRANSLATE_NOOP("ToolTips",
                       "The results that passed the filters, the newest on top; right-click a result to save it")},
    {"Form1", "CheckBox4",
     QT_TRANSLATE_NOOP("ToolTips", "Empties both lists by themselves when they pass this many results")},
    {"Form1", "CheckBox2", QT_TRANSLATE_NOOP("ToolTips", "Writes every result to results.log")},
    {"Form1", "CheckBox3", QT_TRANSLATE_NOOP("ToolTips", "Writes the filtered results to resultsf.log")},
    {"Form1", "BtClearResults",
     QT_TRANSLATE_NOOP("ToolTips", "Empties both lists and sets RN, CN and Filtered to zero")},
    // The filter settings.
    {"Form2", "ComboBox1", QT_TRANSLATE_NOOP("ToolTips", "How chains are drawn")},
    {"Form2", "ComboBox2",
     QT_TRANSLATE_NOOP("ToolTips", "One placement of the segments for the whole run, or a new one for each tick")},
    {"Form2", "ComboBox3", QT_TRANSLATE_NOOP("ToolTips", "Random exchanges of two cards before each try")},
    {"Form2", "CheckBox1",
     QT_TRANSLATE_NOOP("ToolTips", "Passes only the results whose L(F) is at most the threshold")},
    {"Form2", "ComboBox4", QT_TRANSLATE_NOOP("ToolTips", "The largest L(F) that passes")},
    {"Form2", "CheckBox2",
     QT_TRANSLATE_NOOP("ToolTips", "Passes only the results whose static and mobile cards fit the pattern")},
    {"Form2", "CardLabel*", QT_TRANSLATE_NOOP("ToolTips", "Click: either, must be static, must be mobile, in turn")},
    {"Form2", "PaintBox1",
     QT_TRANSLATE_NOOP("ToolTips", "Click a bar or a circle to change its card as a click on the card does")},
    {"Form2", "SetButton*",
     QT_TRANSLATE_NOOP("ToolTips", "Picks a hexagram in the hex table and sets the cards of its lines")},
    {"Form2", "ClearButton*", QT_TRANSLATE_NOOP("ToolTips", "Sets every card of this suit back to either")},
    {"Form2", "CheckBox4",
     QT_TRANSLATE_NOOP("ToolTips", "Turns each converged chain into the renamed chains that fit the pattern")},
    {"Form2", "CheckBox3", QT_TRANSLATE_NOOP("ToolTips", "Passes only the results balanced at the ticked lines")},
    {"Form2", "HbLineBox*", QT_TRANSLATE_NOOP("ToolTips", "This line must be balanced")},
    {"Form2", "Button2", QT_TRANSLATE_NOOP("ToolTips", "Unticks every line")},
    {"Form2", "Button1", QT_TRANSLATE_NOOP("ToolTips", "Closes the filter settings")},
    // The hex table.
    {"Form3", "PaintBox1", QT_TRANSLATE_NOOP("ToolTips", "Click a hexagram to pick it")},
    // The progress of the placements.
    {"Form4", "Button1", QT_TRANSLATE_NOOP("ToolTips", "Stops listing the placements")},
    // About.
    {"Form5", "Button1", QT_TRANSLATE_NOOP("ToolTips", "Closes this box")},
    // Options.
    {"Form6", "ComboBox1", QT_TRANSLATE_NOOP("ToolTips", "The letters in use; changed only in the settings file")},
    {"Form6", "Button2", QT_TRANSLATE_NOOP("ToolTips", "Ranks 6 to ace and the default line assignment")},
    {"Form6", "TabSheet1", QT_TRANSLATE_NOOP("ToolTips", "The ranks in use")},
    {"Form6", "TabSheet2", QT_TRANSLATE_NOOP("ToolTips", "Which rank decides each hexagram line")},
    {"Form6", "RankCheckBox*", QT_TRANSLATE_NOOP("ToolTips", "Uses this rank in the deck")},
    {"Form6", "SuitCheckBox*", QT_TRANSLATE_NOOP("ToolTips", "The suits are always all four")},
    {"Form6", "RankButton*", QT_TRANSLATE_NOOP("ToolTips", "Drag onto a cell, or click and then click a cell")},
    {"Form6", "DragButton", QT_TRANSLATE_NOOP("ToolTips", "Drop onto a cell")},
    {"Form6", "TargetCell*",
     QT_TRANSLATE_NOOP(
         "ToolTips",
         "Drop or place a rank here: left the rank that decides the line, right the one that can change it")},
    {"Form6", "Bevel2", QT_TRANSLATE_NOOP("ToolTips", "Drop or place a rank here to unassign it")},
    {"Form6", "CheckBox1", QT_TRANSLATE_NOOP("ToolTips", "Marks each fold segment between \"<\" and \">\"")},
    {"Form6", "CheckBox2", QT_TRANSLATE_NOOP("ToolTips", "Marks the static cards of the chain")},
    {"Form6", "RadioButton1", QT_TRANSLATE_NOOP("ToolTips", "As in 7d!")},
    {"Form6", "RadioButton2", QT_TRANSLATE_NOOP("ToolTips", "As in [7d]")},
    {"Form6", "CheckBox4", QT_TRANSLATE_NOOP("ToolTips", "Writes the chain without blanks between the cards")},
    {"Form6", "ComboBox3", QT_TRANSLATE_NOOP("ToolTips", "The number of results after which the lists are emptied")},
    {"Form6", "Button1", QT_TRANSLATE_NOOP("ToolTips", "Keeps the changed options and closes the window")},
    {"Form6", "Button3", QT_TRANSLATE_NOOP("ToolTips", "Puts the options back as they were and closes the window")},
    // "Break running process ?"
    {"Form7", "btYes", QT_TRANSLATE_NOOP("ToolTips", "Breaks it")},
    {"Form7", "btNo", QT_TRANSLATE_NOOP("ToolTips", "Lets it go on")},
};

bool NameFits(std::string_view pattern, const std::string& name) {
  if (!pattern.empty() && pattern.back() == '*') {
    pattern.remove_suffix(1);
    // For "RankCheckBox*" the first 12 characters of the name are compared with "RankCheckBox", so
    // "RankCheckBox7" fits, and so does the bare "RankCheckBox". A shorter name is no error:
    // substr stops at its end and the comparison fails.
    return std::string_view(name).substr(0, pattern.size()) == pattern;
  }
  return name == pattern;
}

// Returns the untranslated text, or null when no entry fits. A control without an object name ends
// there too, as no entry has an empty name or a lone "*".
const char* ToolTipOf(const std::string& window, const std::string& control) {
  for (const ToolTip& tip : kToolTips)
    if (tip.window == window && NameFits(tip.control, control)) return tip.text;
  return nullptr;
}

// The controls whose tooltip came from the table are marked, so that a
// language change sets it again while a tooltip set by the window stays.
constexpr char kFromTable[] = "toolTipFromTable";

// Must run after the translator is installed; without a translation the English text itself comes
// back.
QString Translated(const char* text) { return QCoreApplication::translate("ToolTips", text); }

// May be run any number of times: it fills empty tooltips and rewrites marked ones, and leaves
// alone those the window set itself. Object names are the only link to the table, so a control has
// to be named before this runs to be found.
void Apply(QWidget& window) {
  const std::string windowName = window.objectName().toStdString();
  // The search goes through all levels, so controls inside group boxes, pages and docks are
  // reached as well.
  for (QWidget* control : window.findChildren<QWidget*>()) {
    // A dialog's controls are children of the main window as well: each
    // window's own table entries are for its own controls only.
    if (control->window() != &window) continue;
    // A property never set reads as false, so a tooltip that is present but unmarked counts as the
    // window's own. On the first pass the empty text lets a control in; on later passes the mark
    // does.
    if (control->toolTip().isEmpty() || control->property(kFromTable).toBool())
      if (const char* text = ToolTipOf(windowName, control->objectName().toStdString())) {
        control->setToolTip(Translated(text));
        // Without the mark the text just set would look like the window's own at the next pass and
        // stay in the old language.
        control->setProperty(kFromTable, true);
      }
    // A tab is not a widget and has no object name or properties of its own. Its page stands in
    // for it: the page's name finds the entry and the page carries the mark, while the text goes
    // to the tab widget by index.
    if (auto* pages = qobject_cast<QTabWidget*>(control))
      for (int i = 0; i < pages->count(); ++i)
        if (pages->tabToolTip(i).isEmpty() || pages->widget(i)->property(kFromTable).toBool())
          if (const char* text = ToolTipOf(windowName, pages->widget(i)->objectName().toStdString())) {
            pages->setTabToolTip(i, Translated(text));
            pages->widget(i)->setProperty(kFromTable, true);
          }
  }
}

// Repeats Apply for one window for as long as that window lives. It watches the window only, not
// the controls, so a control added while the window is visible waits for the next show or language
// change.
class ToolTipKeeper : public QObject {
 public:
  // The window is also the parent and deletes the keeper with itself, so the reference held here
  // does not outlive its window.
  explicit ToolTipKeeper(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter runs before the window handles the event. Controls that the window creates or
    // renames in its own handler for this same event are therefore not seen until the next one.
    if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::LanguageChange))
      Apply(window_);
    // The base class returns false, which lets the event go on to the window; returning true here
    // would swallow its show and language events.
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
};

}  // namespace

void AttachToolTips(QWidget& window) {
  // Serves the controls that exist already, also when the window is visible by now and no show
  // event is about to come.
  Apply(window);
  // Not stored anywhere, since the window owns it through the parent link. One call for each
  // window is enough.
  new ToolTipKeeper(window);
}
