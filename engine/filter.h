// SPDX-License-Identifier: GPL-3.0-or-later
// The filter test: the conditions that reject a result, and the filing of a
// result to the filtered list, the logs and the sinks after it.
#pragma once

#include <array>
#include <cstdint>

#include "chain.h"
#include "result_text.h"
#include "settings.h"

namespace qz {

struct Engine;

// The filter test on `result`, whose lines are on top of the list of all
// results already (when the engine keeps the lists): to the filtered list
// when it passes, to the logs (LogResult), then to each of e.resultSinks.
// Returns whether it passed.
bool FilterResult(Engine& e, const ResultRecord& result);
// The conditions switched on in the settings, as FilterCondition bits.
uint8_t SwitchedOnConditions(const Settings& settings);
uint8_t SwitchedOnConditions(const Engine& e);
// Each switched-on condition that a traced chain with its hex balance marks
// fails, as FilterCondition bits: the transit limit, then the SM pattern, then
// the hex balance; with `firstOnly` the test ends at the first that fails.
// What the filter decides by, what its sinks and the statistics are told.
uint8_t RejectingConditions(const Settings& settings, const DeckInfo& deck, const Chain& chain,
                            const std::array<uint8_t, 6>& balanced, bool firstOnly = false);
// The same under e's settings, for any chain (a result read back) or a record.
uint8_t RejectingConditions(const Engine& e, const Chain& chain, const std::array<uint8_t, 6>& balanced);
uint8_t RejectingConditions(const Engine& e, const ResultRecord& result, bool firstOnly = false);
// The three conditions, each given the settings it reads: the limit L(F); the
// SM pattern over the ranks and suits in use; the line positions that must be
// balanced (hexBalanceLines).
bool TestTransitLimit(uint8_t limit, const Chain& chain);
bool TestSmPattern(const Settings& settings, const DeckInfo& deck, const Chain& chain);
bool TestHexBalance(const uint8_t (&lines)[6], const std::array<uint8_t, 6>& balanced);

}  // namespace qz
