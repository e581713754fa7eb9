// SPDX-License-Identifier: GPL-3.0-or-later
// The engine object: every program-wide record of the calculator. A test, the
// GUI and each worker of the batch runner own their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "card_grid.h"
#include "chain.h"
#include "drawing_pool.h"
#include "filter.h"
#include "hexagram.h"
#include "log_file.h"
#include "paths.h"
#include "pattern_search.h"
#include "random.h"
#include "result_list.h"
#include "result_sink.h"
#include "result_text.h"
#include "results.h"
#include "run_control.h"
#include "run_state.h"
#include "settings.h"
#include "start_up.h"
#include "task.h"
#include "variants.h"
#include "view.h"

namespace qz {

// Everything the drawing half of a tick reads or carries over to the next
// tick, besides the engine's own random stream and scratch chains: the
// settings and what is derived from them, the task and its placements. A
// worker engine is made by copying this whole (MakeWorker), so a field added
// here reaches the workers; a field a draw needs belongs here.
struct DrawState {
  Settings settings;
  DeckInfo deck;
  Chain preparedChain;
  TaskTemplate taskTemplate;
  Text task;  // the task text, as the task field shows it
  VariantsState variants;
  SmColumns smColumns;
  Paths paths;
};

struct Engine : DrawState {
  Engine();  // defaults applied, no file touched
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Chain triedChain;
  Chain foldCopy;
  int32_t taken[kMaxCards] = {};
  Random random;
  // Every shuffle made as its exchanges, however deep: the tests' reference
  // for the ordering drawn directly from DirectShuffleDepth on.
  bool literalShuffle = false;

  RunState run;
  CardGrid grid;
  VariantsLock variantsLock;  // on paths.variants, from its build on

  // The record each filed result is written into (FileResult); kept between
  // results only so that its lines keep their buffers.
  ResultRecord filingRecord;
  ResultList allResults;
  ResultList filteredResults;
  // Whether filed results go on the two lists, for the window to show. A run
  // of qzc-batch keeps none: its logs and its outputs are what it gives.
  bool keepResultLists = true;
  ResultMark resultMark;
  LogFile allLog;
  LogFile filteredLog;

  SearchState search;
  // A Run's drawing threads: 1, the engine draws its ticks itself; more, worker
  // engines draw them (drawingPool, while the Run is on) and this one files.
  // Chosen on the command line, never kept in qzc.cfg.
  int drawThreads = 1;
  std::unique_ptr<DrawingPool> drawingPool;
  // Told of every filed result (statistics, database, the window's views);
  // each sink is owned by the caller, who keeps its registration.
  ResultSinks resultSinks;

  EngineView* view;  // never null: a silent view by default

  void SetView(EngineView* v);

  // session: the Run and the step, start-up and shut-down, the two logs and
  // the result lists (engine_run.cpp, engine_start_up.cpp, engine_logs.cpp,
  // engine_results.cpp).

  // One tick on this engine, both halves in turn: the variants built when
  // stale (a failed build stops the Run), a variant picked for "Many", up to
  // kTriesPerTick tries, a converged chain filed, the results caption shown
  // and the logs flushed. Under a Run with drawThreads > 1 the drawing is the
  // workers' (started at the first tick, ended with the Run), and a tick files
  // what they have drawn, in tick order, for a few milliseconds at most.
  // The failures of the tick are in the outcome, for the caller to report.
  TickOutcome RunGeneratorTick();
  // RunGeneratorTick driven as `drive` says.
  TickOutcome DriveTick(const RunDrive& drive);
  // The drawing threads of the next Runs, as DrawThreadCount decides them: 0,
  // one per core; 1, the engine draws alone.
  void UseDrawThreads(int threads);
  // The timer's expiry: one tick while a Run is on.
  TickOutcome TimerTick();
  // Run started / stopped: logs opened / closed, the operation kRun set /
  // cleared; a log that cannot be opened keeps the Run from starting, one that
  // fails later ends it with the tick (run.logFailed; the operation then reads
  // kRunEnded until StopRun), and a step likewise. A stop that arrives inside a
  // tick (the tick running on another thread) leaves the logs open until that
  // tick ends, and ends the tick early as EndTickEarly does. Each returns the
  // files that failed meanwhile (run.failures), for the caller to report.
  Failures StartRun();
  Failures StopRun();
  // "Stop" or "stop" inside a tick: a deep shuffle gives up at its next slice
  // and the tick ends without the try in hand. The variants build has its own
  // Break, and the pattern search its confirmation; neither reads this.
  void EndTickEarly();
  // From any thread, while another runs a tick, a step or a build on the
  // engine: the operation in hand stops at its loop's next look (the build
  // breaks keeping what it listed, the search ends with the result in hand, a
  // deep shuffle gives its try up, nothing more is drawn), and `activity()`
  // reads kStopping until the caller, once the operation returned, clears the
  // request (run.ClearStops). The Run itself is stopped by the caller, with
  // StopRun. It touches nothing but the run's atomic stop request.
  void RequestStop();
  // A step in three parts, for a caller that runs its tick on another thread:
  // StartStep opens the logs and marks the step (nothing while busy), StepTick
  // draws its one tick (nothing for a log that could not be opened), StopStep
  // closes the logs and ends the step. Each returns the files that failed.
  Failures StartStep();
  TickOutcome StepTick();
  Failures StopStep();
  // The three in turn, their failures in one list.
  Failures Step();

  // Start-up on an engine that has its defaults: the logs of `paths` created
  // when missing, the configuration paths.config read, the SM pattern
  // compacted, the card grid built, and the filter settings brought in line as
  // creating the filter dialog does. Settings a file that was not read would
  // hold keep their defaults. `extraLines` (ConfigurationSettingLine) are read
  // after a file that was read, as if they ended it.
  StartUpOutcome StartUp(StartLogs logs = StartLogs::kCreate, std::string_view extraLines = {});
  // The settings written to paths.config at close, an unread file first kept
  // as `keepAs` (ConfigOutcome::backup). On a failure the caller may try again
  // or close without saving.
  IoStatus SaveSettings(const std::string& keepAs) const;
  // Closing: a Run still on stopped with its logs closed, the variants file
  // removed, the card grid freed. Returns the logs that failed to close.
  Failures ShutDown();

  // Opens / closes the logs whose autosave switch is on (around a Run or a
  // step). A log that fails goes on closed, its failure added to run.failures
  // for the caller to report, and run.logFailed set (cleared by OpenLogs),
  // which ends the Run, the step and the pattern search in hand.
  void OpenLogs();
  void CloseLogs();
  // Hands what the logs hold buffered to the system (e.g. at the end of a tick).
  void FlushLogs();
  // A filed result's block to the filtered log when it passed, then to the log
  // of all results, each when its autosave switch is on and it is open.
  void LogResult(std::span<const std::string_view> lines, bool passed);

  // Puts the lines of `result` on top of the list of all results (its
  // threshold clearing first); returns how many went in (empty lines do not;
  // none while the engine keeps no lists).
  int InsertResultLines(const ResultRecord& result);
  void ClearResultsAtThreshold();
  void ClearResults();
  // Sets resultMark from a line of a list; false when there is no line there,
  // no list is named or the program is busy (the mark is then unchanged).
  bool PickResult(ListMark list, int64_t item);
  // The list resultMark names; null when none is marked.
  const ResultList* MarkedList() const;
};

}  // namespace qz
