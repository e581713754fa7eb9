// The engine object: every program-wide record of the calculator. A test, the
// GUI and each worker of the batch runner own their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "card_grid.h"
#include "chain.h"
#include "filter.h"
#include "hexagram.h"
#include "pattern_search.h"
#include "random.h"
#include "result_list.h"
#include "result_text.h"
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

struct Engine {
  Engine();  // defaults applied, no file touched
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Settings settings;
  DeckInfo deck;

  Chain preparedChain;
  Chain triedChain;
  Chain foldCopy;
  TaskTemplate taskTemplate;
  int32_t taken[kMaxCards] = {};
  Random random;

  RunState run;
  Text task;        // the task text, as the task field shows it
  CardGrid grid;
  VariantsState variants;
  VariantsLock variantsLock;  // on paths.variants, from its build on

  ResultText resultText;
  std::array<uint8_t, 6> balancedLines = {};  // of the result formatted last
  ResultList allResults;
  ResultList filteredResults;
  int64_t LastLineIndex = 0;
  ResultMark resultMark;
  LogFile allLog;
  LogFile filteredLog;

  SmColumns smColumns;
  SearchState search;

  Paths paths;
  EngineView* view;  // never null: a silent view by default

  void SetView(EngineView* v);
};

}  // namespace qz
