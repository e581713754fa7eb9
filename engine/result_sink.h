// SPDX-License-Identifier: GPL-3.0-or-later
// Watchers of the results as they are filed: the run statistics and the
// results database see each result once, after the filter and the logs, on
// the engine that numbers the results (never on a drawing worker).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "chain.h"
#include "result_text.h"
#include "settings.h"

namespace qz {

struct RunState;

// The filter's conditions, as bits of FiledResult::rejectedBy.
enum FilterCondition : uint8_t {
  kRejectedByTransits = 1,    // more transits than the limit
  kRejectedBySmPattern = 2,   // the static / mobile pattern not met
  kRejectedByHexBalance = 4,  // the hex balance lines not balanced
};

// One result as it was filed. Everything here lives only for the call.
struct FiledResult {
  const ResultRecord& record;               // chain, hexagram sets, balance marks
  std::span<const std::string_view> lines;  // the block as the logs hold it
  bool passed = false;                      // went to the filtered list
  // Each condition that is switched on and fails, tested one by one (the
  // filter itself stops at the first): how often each would reject.
  uint8_t rejectedBy = 0;
  // What it was filed under on the numbering engine: the settings and deck
  // of its analysis, the task, and the run's counters (RN, CN, the seed).
  const Settings& settings;
  const DeckInfo& deck;
  const Text& task;
  const RunState& run;
};

class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void ResultFiled(const FiledResult& result) = 0;
};

// The sinks an engine tells of each filed result, in the order they joined.
// A sink joins through Add, and the registration it gets back takes it out
// again when destroyed or reset: an owner that keeps the registration beside
// its sink can never leave the engine telling a sink that is gone. A
// registration must not outlive the engine whose list it is in.
class ResultSinks {
 public:
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Reset(); }

    // The sink leaves the list now; nothing when it has left already.
    void Reset();
    bool joined() const { return list_ != nullptr; }

   private:
    friend class ResultSinks;
    Registration(ResultSinks& list, ResultSink& sink) : list_(&list), sink_(&sink) {}

    ResultSinks* list_ = nullptr;
    ResultSink* sink_ = nullptr;
  };

  ResultSinks() = default;
  ResultSinks(const ResultSinks&) = delete;
  ResultSinks& operator=(const ResultSinks&) = delete;

  [[nodiscard]] Registration Add(ResultSink& sink);
  bool empty() const { return sinks_.empty(); }
  void Tell(const FiledResult& result) const;

 private:
  std::vector<ResultSink*> sinks_;
};

}  // namespace qz
