// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_engine.h"

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "config.h"
#include "file_io.h"
#include "filter.h"
#include "platform.h"
#include "start_up.h"
#include "task_check.h"
#include "task_file.h"

namespace qz::batch {

namespace fs = std::filesystem;

namespace {

constexpr auto kProgressEvery = std::chrono::seconds(1);
// A threaded run waits this long for a drawn tick before the progress line
// has its turn.
constexpr FilingLimits kPolling{std::chrono::milliseconds(50), std::chrono::milliseconds(50)};

// The program's start-up with the configuration named by --config, if any;
// the logs are the run's own (created when it opens them).
Status StartEngine(Engine& e, const Options& options, const Hooks& hooks) {
  if (options.config) e.paths.config = *options.config;
  const std::string& path = e.paths.config;
  std::error_code ec;
  if (options.config && !std::filesystem::exists(path, ec))
    return Status::Refuse("cannot read the configuration file " + path + ": No such file or directory");
  const StartUpOutcome read = e.StartUp(StartLogs::kLeave, options.setLines);
  if (!read.io) return Refusal("cannot read the configuration file: ", read.io.error);
  // The program shows this and starts with the lines read before it.
  if (!read.message.empty() && hooks.warning) hooks.warning(path + ": " + Cp1251ToUtf8(read.message));
  // The settings of --set were each checked when the command line was read;
  // none is dropped unseen if their reading still stops.
  if (!read.extra.io) return Refusal("cannot take the settings of --set: ", read.extra.io.error);
  if (!read.extra.message.empty())
    return Status::Refuse("cannot take the settings of --set: " + Cp1251ToUtf8(read.extra.message));
  return Status::Ok();
}

// The task checked as the window checks it; a conversion is said, and any
// fault fails the run before it starts.
Status LoadTask(Engine& e, const Options& options, const Hooks& hooks) {
  Text text;
  if (options.task) {
    // The terminal's UTF-8 when it is that, else the program's own bytes.
    text = LooksLikeUtf8(*options.task) ? Utf8ToCp1251(*options.task) : *options.task;
  } else {
    const Status read = ReadTaskFile(*options.taskFile, text, TaskSource::kFileOrPipe);
    if (!read) return Refusal("cannot read the task file: ", read.error);
  }
  const TaskCheck check = e.LoadCheckedTask(text);
  if (check.loaded() && check.converted() && hooks.warning)
    hooks.warning(DescribeConversion(e.settings, e.task, check));
  if (check.fault == TaskCheck::Fault::kNone) return Status::Ok();
  return Status::Refuse(DescribeFault(e.task, check));
}

}  // namespace

namespace {

// variants.<digits>, the digits a process id (no leading 0).
bool PlacementsFileName(const std::string& name) {
  const std::string prefix = Paths{}.variants + ".";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.size() > 18) return false;
  const std::string digits = name.substr(prefix.size());
  return digits.find_first_not_of("0123456789") == std::string::npos && digits[0] != '0';
}

// Whether the file begins as the placements file a run writes: lines of
// two-digit numbers, each followed by a blank, ended by CR LF. An empty
// file is taken as one: a run leaves its file empty when it was killed before
// it wrote, or when its task had too many placements to list, and removing an
// empty file loses nothing.
bool ReadsAsPlacements(const std::string& name) {
  constexpr size_t kLooked = 1 << 16;
  const FileContent content = ReadWholeFile(name, kLooked);
  const std::string& bytes = content.bytes;
  if (!content.io) return false;
  if (bytes.empty()) return true;
  size_t at = 0, lines = 0;
  while (at + 2 <= bytes.size()) {
    size_t numbers = 0;
    while (at + 3 <= bytes.size() && std::isdigit(uint8_t(bytes[at])) && std::isdigit(uint8_t(bytes[at + 1])) &&
           bytes[at + 2] == ' ') {
      at += 3;
      ++numbers;
    }
    if (at + 2 > bytes.size()) break;  // the part read ends inside a line
    if (numbers == 0 || bytes[at] != '\r' || bytes[at + 1] != '\n') return false;
    at += 2;
    ++lines;
  }
  return lines > 0;
}

}  // namespace

bool IsPlacementsName(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec || absolute.parent_path() != fs::weakly_canonical(fs::current_path(ec), ec)) return false;
  return PlacementsFileName(absolute.filename().string());
}

void RemoveStalePlacements() {
  std::vector<std::string> names;
  if (sys::ListDirectory(".", names) != 0) return;
  for (const std::string& name : names) {
    if (!PlacementsFileName(name) || !ReadsAsPlacements(name)) continue;
    // A run holds the lock on its placements until it ends.
    (void)RemoveLeftover(name);
  }
}

StopRules::StopRules(const Options& options, const Hooks& hooks)
    : options_(options), hooks_(hooks), start_(Clock::now()), nextProgress_(start_ + kProgressEvery) {}

void StopRules::Count(const TickOutcome& outcome) {
  ++totals_.ticks;
  totals_.tries += outcome.tries;
  totals_.results += outcome.results;
  totals_.filtered += outcome.filtered;
}

Status Refusal(const std::string& doing, const Error& error) { return Status::Refuse(doing + Describe(error)); }

void StopRules::Fail(const Status& failure) {
  if (status_ && !failure) status_ = failure;
}

void StopRules::Fail(const Failures& failures) {
  for (const Error& failure : failures) Fail(Status{false, failure});
}

void StopRules::Warn(const std::string& line) const {
  if (hooks_.warning) hooks_.warning(line);
}

bool StopRules::TimeUp() const {
  return options_.seconds > 0 && Clock::now() - start_ >= std::chrono::duration<double>(options_.seconds);
}

bool StopRules::Done() const {
  return Urgent() || totals_.ticks >= tickLimit() || (options_.tries > 0 && totals_.tries >= options_.tries) ||
         ResultsReached(0);
}

bool StopRules::StoppedEarly() const {
  const bool given = options_.ticks > 0 || options_.tries > 0 || options_.results > 0 || options_.seconds > 0;
  const bool met = (options_.ticks > 0 && totals_.ticks >= options_.ticks) ||
                   (options_.tries > 0 && totals_.tries >= options_.tries) || ResultsReached(0) || TimeUp();
  return Interrupted() && given && !met;
}

bool StopRules::ResultsReached(int64_t inSearch) const {
  return options_.results > 0 && totals_.results + inSearch >= options_.results;
}

void StopRules::ReportProgress(int64_t inSearch) {
  if (!hooks_.progress) return;
  const auto now = Clock::now();
  if (now < nextProgress_) return;
  nextProgress_ = now + kProgressEvery;
  Totals t = totals();
  t.results += inSearch;
  hooks_.progress(t);
}

Totals StopRules::totals() const {
  Totals t = totals_;
  t.task = task_;
  t.seed = seed_;
  t.firstTick = options_.firstTick;
  t.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  return t;
}

void BatchView::WorkProgressed() {
  const int64_t inSearch = e_.run.Searching() ? e_.search.results : 0;
  if (e_.run.Searching()) {
    if (rules_.Urgent() || rules_.ResultsReached(inSearch)) e_.run.Request(StopScope::kSearch);
  } else if (rules_.Urgent()) {
    // A build keeps what it has; a deep shuffle gives up at once, its try not
    // made. The run ends after this tick.
    e_.run.Request(StopScope::kBuild);
    e_.EndTickEarly();
  }
  rules_.ReportProgress(inSearch);
}

void BatchView::LogMended(const LogMend& mend) { rules_.Warn(DescribeLogMend(mend)); }

Prepared PrepareEngine(Engine& e, const Options& options, const Hooks& hooks) {
  // The logs are the output: no result is kept on a list, which keeps memory
  // bounded while RN, filteredCount and the threshold clearing stay exact.
  e.keepResultLists = false;
  if (Status started = StartEngine(e, options, hooks); !started) return {std::move(started)};
  if (options.writeConfig) {
    const Status written = WriteConfiguration(e.settings, e.deck, *options.writeConfig);
    if (!written) return {Refusal("cannot write the configuration: ", written.error)};
    return {Status::Ok(), Next::kDone};
  }
  if (options.importLog) return {};  // the settings alone
  return {LoadTask(e, options, hooks)};
}

void DriveRun(Engine& e, StopRules& rules, int threads) {
  e.UseDrawThreads(threads);
  RunDrive drive;
  drive.filing = kPolling;
  drive.tickLimit = rules.tickLimit();
  drive.goOn = [&rules] { return !rules.Done(); };
  drive.filed = [&e, &rules](const TickOutcome& outcome) {
    e.FlushLogs();
    rules.Fail(TakeFailures(e.run));
    rules.Count(outcome);
    if (!rules.Done()) rules.ReportProgress();
  };
  while (!rules.Done()) {
    const TickOutcome outcome = e.DriveTick(drive);
    rules.Fail(outcome.failures);
    // The run ends before a tick cut short, and a later part from the next
    // tick draws it whole.
    if (outcome.cut) return;
    if (!e.run.RunOn()) {
      // Ended by the engine: a log that failed is reported above; else
      // nothing could be drawn.
      rules.Fail(Status::Refuse("the run stopped: the task's placements could not be built"));
      return;
    }
    if (!outcome.ran) rules.ReportProgress();
  }
}

}  // namespace qz::batch
