// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_status.h"

#include <QCoreApplication>
#include <QLocale>
#include <filesystem>

#include "directed_run.h"
#include "engine.h"
#include "language.h"

namespace {

// Builds the text of the status line from the engine's state and a clock that is passed in.
// Started or StepStarted resets the figures, Line refreshes counts, elapsed time and pace at each
// call while work goes on, and Stopped or StepStopped freezes the totals that Line shows from then
// on. A Run's counts are read from the engine; a step's are handed over when it ends.
QString Number(int64_t n) { return ShownNumber(n, true); }

// Cuts off the fraction of a second and lets the hours grow without limit: 3725.9 becomes 1:02:05.
QString Elapsed(double seconds) {
  const auto s = int64_t(seconds);
  return QString("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
}

// "results.log 12.3 MB" for a log the Run writes; empty for one it does not.
QString LogSize(bool written, const std::string& path) {
  if (!written) return {};
  // With an error code, file_size reports a missing or unreadable file without throwing; the name
  // is then shown with a dash.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  const QString name = QString::fromLocal8Bit(std::filesystem::path(path).filename().c_str());
  if (ec) return name + " -";
  return RunStatus::tr("%1 %2 MB").arg(name, ShownDecimal(double(bytes) / 1e6, 1));
}

}  // namespace

// The Run's seed as qzc-batch --seed takes it: plain decimal.
QString RunStatus::Seed() const { return QString::number(qulonglong(e_.run.seed)); }

// Leaves the counts alone in a step, as the engine's Run counters know nothing of it.
void RunStatus::Count() {
  if (step_) return;
  tries_ = e_.run.runTries;
  results_ = e_.run.runResults;
}

void RunStatus::Started() {
  step_ = false;
  working_ = true;
  ran_ = true;
  // One reading of the clock serves both, so the first pace is measured from the very start.
  started_ = paceFrom_ = now_();
  seconds_ = 0;
  tries_ = results_ = paceTries_ = paceResults_ = 0;
  triesPerSecond_ = resultsPerSecond_ = 0;
  paced_ = false;
}

// Counts a last time, for tries made since the last Line; a second call changes nothing.
void RunStatus::Stopped() {
  if (!working_) return;
  Count();
  seconds_ = std::chrono::duration<double>(now_() - started_).count();
  working_ = false;
}

void RunStatus::StepStarted() {
  Started();
  // Must follow Started, which clears step_.
  step_ = true;
}

void RunStatus::StepStopped(int64_t tries, int64_t results) {
  if (!working_) return;
  tries_ = tries;
  results_ = results;
  seconds_ = std::chrono::duration<double>(now_() - started_).count();
  working_ = false;
}

QString RunStatus::Line(bool listing) {
  if (listing) {
    if (e_.variants.total <= 0) return tr("Listing placements: %1").arg(Number(e_.variants.listed));
    return tr("Listing placements: %1 of %2").arg(Number(e_.variants.listed), Number(e_.variants.total));
  }
  if (!working_) {
    if (!ran_) return {};
    // In the Directed mode the tries are directed trials and the results its hits.
    const QString stopped = qz::DrawsDirected(e_.settings, e_.deck)
                                ? tr("Stopped after %1: %2 directed trials, %3 results, seed %4")
                                : tr("Stopped after %1: %2 tries, %3 results, seed %4");
    return stopped.arg(Elapsed(seconds_), Number(tries_), Number(results_), Seed());
  }
  Count();
  const auto now = now_();
  seconds_ = std::chrono::duration<double>(now - started_).count();
  // Calls less than a second after the last measurement keep showing the earlier pace. Otherwise
  // 500 more tries in 1.25 s give 400 tries/s, and the next span starts here.
  if (const double span = std::chrono::duration<double>(now - paceFrom_).count(); span >= 1.0) {
    triesPerSecond_ = double(tries_ - paceTries_) / span;
    resultsPerSecond_ = double(results_ - paceResults_) / span;
    paceFrom_ = now;
    paceTries_ = tries_;
    paceResults_ = results_;
    paced_ = true;
  }
  // Within the first second there is no pace yet, only what has been counted.
  QStringList parts{tr("Running %1").arg(Elapsed(seconds_))};
  const bool directed = qz::DrawsDirected(e_.settings, e_.deck);
  if (paced_)
    parts << (directed ? tr("%1 directed trials/s") : tr("%1 tries/s")).arg(Number(int64_t(triesPerSecond_)))
          << tr("%1 results/s").arg(Number(int64_t(resultsPerSecond_)));
  else
    parts << (directed ? tr("%1 directed trials", nullptr, PluralCount(tries_))
                       : tr("%1 tries", nullptr, PluralCount(tries_)))
                 .arg(Number(tries_))
          << tr("%1 results", nullptr, PluralCount(results_)).arg(Number(results_));
  for (const QString& log :
       {LogSize(e_.allLog.isOpen(), e_.paths.allLog), LogSize(e_.filteredLog.isOpen(), e_.paths.filteredLog)})
    if (!log.isEmpty()) parts << log;
  if (qz::DirectedChosen(e_.settings) && !directed) parts << tr("Directed with no filter condition: drawn as Random");
  parts << tr("seed %1").arg(Seed());
  return parts.join("   ");
}
