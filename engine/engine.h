// SPDX-License-Identifier: GPL-3.0-or-later
// The engine object: every program-wide record of the calculator. A test, the
// GUI and each worker of the batch runner own their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_grid.h"
#include "chain.h"
#include "drawing_pool.h"
#include "filter.h"
#include "generator.h"
#include "hexagram.h"
#include "log_file.h"
#include "pattern_search.h"
#include "random.h"
#include "result_list.h"
#include "result_sink.h"
#include "result_text.h"
#include "results.h"
#include "run_state.h"
#include "settings.h"
#include "task.h"
#include "tick.h"
#include "tick_filing.h"
#include "variants.h"
#include "view.h"

namespace qz {

// Names of the files in the working directory.
struct Paths {
  std::string config = "qzc.cfg";
  std::string allLog = "results.log";
  std::string filteredLog = "resultsf.log";
  std::string variants = "variants";

  // All four in `dir` (no trailing separator needed).
  static Paths In(const std::string& dir);
};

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
  // false when nothing can be drawn, with `failure` set for the caller to
  // report when a file or a refusal was the cause (an empty task fails nothing).
  bool ReadyToDraw(Status& failure);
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
  IoStatus BuildVariants();
  // The task or the deck changed: the placements must be built again, and the
  // label that counted the old ones is emptied for every view.
  void MarkVariantsStale();
  // Picks a variant at random, Random(V) + 1, and sets
  // TaskTemplate.tokenPosition: from the file (seeking to its line) when it
  // was listed, else from the number. A failure is returned and clears
  // variantsReady.
  IoStatus PickVariant();
};

}  // namespace qz
