// SPDX-License-Identifier: GPL-3.0-or-later
// The engine object: every program-wide record of the calculator. A test, the
// GUI and each worker of the batch runner own their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "card_grid.h"
#include "chain.h"
#include "config.h"
#include "drawing_pool.h"
#include "filter.h"
#include "generator.h"
#include "hexagram.h"
#include "log_file.h"
#include "options.h"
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
#include "tick.h"
#include "tick_filing.h"
#include "variants.h"
#include "view.h"

namespace qz {

// Everything the drawing half of a tick reads or carries over to the next
// tick, besides the engine's own random stream and scratch chains: the
// settings and what is derived from them, the task and its placements. A
// draw reads its part of it through a DrawInput (generator.h): a field a
// draw needs belongs here and there.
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

struct TaskCheck;  // task_check.h

struct Engine : DrawState {
  Engine();  // defaults applied, no file touched
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Chain triedChain;
  Chain foldCopy;
  Random random;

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
  Status SaveSettings(const std::string& keepAs) const;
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

  // drawing: the engine's own generator, over the engine's own draw input
  // (read where it stands at each tick), and the tick it draws with one
  // drawing thread.
  DrawInput drawInput{settings, deck, preparedChain, taskTemplate, variants, paths.variants, run.seed};
  Generator generator{drawInput, run, view};
  // Tick `k` drawn by the engine's generator (DrawTick), what it leaves
  // behind kept on the engine as a draw on the engine itself keeps it: the
  // stream where the tick left it, the placement a "Many" tick picked, the
  // variants no longer ready when the pick failed.
  DrawnTick DrawOwnTick(int64_t k);
  // A run of `seed` from tick `firstTick` on: the ticks drawn next are
  // firstTick, firstTick + 1, ..., and the placement of a task whose variants
  // are built already is picked again from the seed (at the first tick), so
  // that what the run files depends on the seed and the settings alone.
  void SeedRun(uint64_t seed, int64_t firstTick = 0);
  // The variants of the task built when stale, or the run's placement picked;
  // returns the file or the refusal that failed, for the caller to report.
  // Whether a tick can then be drawn is run.variantsReady: a failure clears
  // it, and an empty task fails nothing but leaves nothing to draw.
  Status PrepareDraw();
  // The filing half of a drawn tick: its tries counted in CN; a converged
  // chain counted in RN, traced, then written and filtered, or handed to the
  // pattern search. Callers show the captions and flush the logs.
  TickOutcome FileTick(const DrawnTick& tick);
  // Files the pool's ticks in order while `goOn()` holds (asked before each
  // tick), within `limits`; `filed` is told of each tick after it is filed.
  // run.nextTick follows the last tick filed, so that a step, or a pool
  // started again, goes on after it.
  FiledTicks FileDrawnTicks(DrawingPool& pool, const FilingLimits& limits, const std::function<bool()>& goOn,
                            const std::function<void(const TickOutcome&)>& filed = {});
  // Files the untraced chain in triedChain as the next result: counts it in
  // RN (its number), traces it, analyses it into filingRecord, puts its lines
  // on the list of all results and hands it to the filter, which passes it on
  // to the filtered list, the logs and the sinks. `permutation` 0 marks a
  // result of the random draw; any other a result of the pattern search,
  // `searchNumber` within it. Returns whether the result passed the filter.
  bool FileResult(int permutation = 0, int64_t searchNumber = 0);
  // The pattern search from the converged chain in preparedChain: every
  // relabelled chain counted, traced, written and filtered; stops after the
  // result in hand once a stop reaching the search is requested (by another
  // thread, or by the view when told of the work's progress). The logs are
  // flushed at least every 100 ms. What the engine was doing before is what
  // it does again after.
  void RunPatternSearch();
  // Counts the placements of the current task (task), lists them into the
  // variants file when it stays within variants.listingBound (emptied
  // otherwise), and picks one. Two gap tokens in a row count as one gap. A
  // task with more fixed tokens than the deck has cards is refused (a refusal
  // that names no file). Failures are returned for the caller to report;
  // variantsReady is then false and the template must not be drawn. The file
  // must be a regular file (a pipe is refused at once, never waited on), and
  // one that another process holds locked is refused untouched.
  Status BuildVariants();
  // The task or the deck changed: the placements must be built again, and the
  // label that counted the old ones is emptied for every view.
  void MarkVariantsStale();
  // Picks a variant at random, Random(V) + 1, and sets
  // TaskTemplate.tokenPosition: from the file (seeking to its line) when it
  // was listed, else from the number. A failure is returned and clears
  // variantsReady.
  Status PickVariant();

  // analysis: the filing of a result after the filter test, the loading of a
  // checked task, the reading of the configuration.
  // The filter test on `result`, whose lines are on top of the list of all
  // results already (when the engine keeps the lists): to the filtered list
  // when it passes, to the logs (LogResult), then to each of resultSinks.
  // Returns whether it passed.
  bool FilterResult(const ResultRecord& result);
  // Reads `text` in the notation in use (converting the other one), loads it
  // as the task unless refused or empty, and checks it. The faults are tested
  // in the order of TaskCheck::Fault and the first one found is the answer.
  TaskCheck LoadCheckedTask(const Text& text);
  // The configuration read into the settings and the deck (as the free
  // functions of config.h read it), then, when a text was read, the prepared
  // chain rebuilt from the new deck and the view told.
  ConfigOutcome ReadConfiguration(const std::string& path);
  ConfigOutcome ReadConfigurationText(std::string_view content, const std::string& source = {});

  // task: the card grid and the task it composes (engine_task.cpp). Every
  // change of the task marks the placements stale and tells the view once.
  // Builds the keys of the deck in use; `creating` at start-up.
  void BuildCardGrid(bool creating);
  void CardKeyClick(int key);
  void RefreshCardGrid();
  void UpdateTaskCaption();
  // The task text changed: variants stale, the variants label emptied,
  // preparedChain rebuilt from deckText.
  void TaskChanged();
  // Replaces the task text and runs TaskChanged.
  void SetTaskText(const Text& text);
  void ClearTask();
  void LoadTaskText(const Text& text);
  // Deletes every token that the selection (start offset, length) touches.
  void DeleteSelection(int start, int length);
  void FreeCardGrid();

  // options: the Options dialog's working copy applied to the settings and
  // the deck (engine_options.cpp).
  // Creating the dialog: no rank in use yet, every suit; the working suits are
  // the notation's.
  OptionsWork StartOptions();
  // Opening the dialog: the working copy read from the settings (ranks in use,
  // their places), the working ranks and suits and the validity brought in line.
  void OpenOptions(OptionsWork& w);
  // A rank checked or unchecked; an unchecked rank goes home and leaves its target.
  void SetOptionsRankInUse(OptionsWork& w, int valency, bool on);
  // A rank moved to a place, the assignment and its validity written back.
  void MoveOptionsRank(OptionsWork& w, int valency, RankPlace place);
  // The assignment and its validity written back from the working copy.
  void StoreOptionsAssignment(const OptionsWork& w);
  // "Reset to default": the notation the dialog shows, its default ranks, every
  // suit, the default line assignment.
  void ResetOptions(OptionsWork& w, Notation n);
  // Closing the dialog: the ranks and suits in use and the assignment taken,
  // the deck recounted.
  void CloseOptions(const OptionsWork& w);
  OptionsSnapshot TakeOptionsSnapshot() const;
  OptionsBackup TakeOptionsBackup() const;
  void RestoreOptions(const OptionsBackup& backup);
  // Brings the SM filter, the pattern search columns, the card grid and the task
  // in line with the ranks and the line assignment the dialog left behind.
  // Returns false (and touches nothing) when nothing changed.
  bool ApplyOptionsChange(const OptionsSnapshot& before);
};

}  // namespace qz
