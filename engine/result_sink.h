// Watchers of the results as they are filed: the run statistics and the
// results database see each result once, after the filter and the logs, on
// the engine that numbers the results (never on a drawing worker).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "chain.h"

namespace qz {

struct Engine;

// The filter's conditions, as bits of FiledResult::rejectedBy.
enum FilterCondition : uint8_t {
  kRejectedByTransits = 1,    // more transits than the limit
  kRejectedBySmPattern = 2,   // the static / mobile pattern not met
  kRejectedByHexBalance = 4,  // the hex balance lines not balanced
};

// One result as it was filed. Everything here lives only for the call.
struct FiledResult {
  const Chain& chain;                           // traced: foldCount, transits, F
  std::span<const std::string_view> lines;      // the block as the logs hold it
  const std::array<uint8_t, 6>& balancedLines;  // the hex balance marks
  bool passed = false;                          // went to the filtered list
  // Each condition that is switched on and fails, tested one by one (the
  // filter itself stops at the first): how often each would reject.
  uint8_t rejectedBy = 0;
};

class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void ResultFiled(const Engine& e, const FiledResult& result) = 0;
};

}  // namespace qz
