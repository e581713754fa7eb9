#include "window_view.h"

#include <QCoreApplication>

#include "engine.h"
#include "progress_window.h"
#include "qt_text.h"
#include "results.h"

QString FileErrorText(const qz::IoError& error) {
  QString text = QString::fromStdString(error.message);
  if (error.code > 0) text += QCoreApplication::translate("FileError", " (error code %1)").arg(error.code);
  if (!error.path.empty()) text += "\n" + QString::fromLocal8Bit(error.path.c_str());
  return text;
}

// The engine's captions are English: the words they begin with are
// translated here, their numbers and notation kept.
QString TranslatedCaption(const QString& caption) {
  static const char* const kWords[] = {
      QT_TRANSLATE_NOOP("Caption", "Results:"),      QT_TRANSLATE_NOOP("Caption", "Filtered:"),
      QT_TRANSLATE_NOOP("Caption", "Task"),          QT_TRANSLATE_NOOP("Caption", "Variants :"),
      QT_TRANSLATE_NOOP("Caption", "Clear at RN >"),
  };
  for (const char* word : kWords)
    if (caption.startsWith(QLatin1String(word)))
      return QCoreApplication::translate("Caption", word) + caption.mid(int(qstrlen(word)));
  return caption;
}

WindowView::WindowView(qz::Engine& engine, MainWindowDisplay& display, QWidget& messageParent, const WindowHooks& hooks)
    : e_(engine), display_(display), messageParent_(messageParent), hooks_(hooks) {
  displayTimer_.setSingleShot(true);
  connect(&displayTimer_, &QTimer::timeout, this, [this] { Show(); });
}

void WindowView::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  displayTimer_.start(kDisplayMs);
}

// Both lists are emptied together, and with them the counters: a list that
// shrank, or counters back at zero, mean the views must start over.
void WindowView::NoteEmptied() {
  if (e_.run.RN == 0 && e_.run.CN == 0) emptied_ = true;
}

void WindowView::Flush() { Show(); }

// The captions and the lists are shown together, both from the engine as it
// is now, so that the counters always agree with the lists under them.
void WindowView::Show() {
  displayTimer_.stop();
  dirty_ = false;
  // Both captions every time: a caption set to its own text costs nothing.
  display_.ShowResultsCaption(ToQ(qz::ResultsCaption(e_)));
  display_.ShowFilteredCaption(ToQ(qz::FilteredCaption(e_)));
  const bool emptied = emptied_;
  emptied_ = false;
  display_.RefreshLists(emptied);
}

void WindowView::ResultsCaptionChanged(const qz::Text& /*caption*/) {
  NoteEmptied();
  MarkDirty();
}

void WindowView::FilteredCaptionChanged(const qz::Text& /*caption*/) {
  NoteEmptied();
  MarkDirty();
}

void WindowView::TaskCaptionChanged(const qz::Text& caption) { display_.ShowTaskCaption(ToQ(caption)); }

void WindowView::VariantsLabelChanged(const qz::Text& label) { display_.ShowVariantsLabel(ToQ(label)); }

void WindowView::ResultListsChanged() {
  const int64_t all = e_.allResults.size(), filtered = e_.filteredResults.size();
  if (all < seenAll_ || filtered < seenFiltered_) emptied_ = true;
  seenAll_ = all;
  seenFiltered_ = filtered;
  NoteEmptied();
  MarkDirty();
}

void WindowView::TaskChanged() { display_.SyncTask(); }

void WindowView::GridChanged() { display_.SyncGrid(); }

void WindowView::SettingsChanged() { display_.SyncSettings(); }

void WindowView::ProgressStarted(int64_t minimum, int64_t maximum) {
  if (progress_) progress_->Start(minimum, maximum);
}

void WindowView::ProgressMoved(int64_t position) {
  if (progress_) progress_->Move(position);
}

void WindowView::ProgressFinished() {
  if (progress_) progress_->Finish();
}

// The engine calls this after every small piece of a long operation; handing
// events over costs far more than the piece, so it happens on a clock.
void WindowView::DeliverPendingEvents() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDelivery_ < std::chrono::milliseconds(kDeliverMs)) return;
  QCoreApplication::processEvents();
  lastDelivery_ = std::chrono::steady_clock::now();
}

void WindowView::LogMended(const qz::LogMend& mend) {
  hooks_.showMessage(&messageParent_, QString::fromLocal8Bit(qz::DescribeLogMend(mend).c_str()) + ".");
}
