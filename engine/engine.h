// SPDX-License-Identifier: GPL-3.0-or-later
// The engine object: every program-wide record of the calculator. A test, the
// GUI and each worker of the batch runner own their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_grid.h"
#include "chain.h"
#include "config.h"
#include "drawing_pool.h"
#include "filter.h"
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

struct TaskCheck;  // task_check.h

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
};

}  // namespace qz
