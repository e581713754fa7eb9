// SPDX-License-Identifier: GPL-3.0-or-later
// The filter test: the conditions that reject a result. Filing a result by
// it (the filtered list, the logs, the sinks) is the engine's
// (Engine::FilterResult).
#pragma once

#include <array>
#include <cstdint>

#include "chain.h"
#include "result_sink.h"
#include "result_text.h"
#include "settings.h"

namespace qz {

// The conditions switched on in the settings, as FilterCondition bits.
uint8_t SwitchedOnConditions(const Settings& settings);
// Each switched-on condition that a traced chain with its hex balance marks
// fails, as FilterCondition bits: the transit limit, then the SM pattern, then
// the hex balance; with `firstOnly` the test ends at the first that fails.
// What the filter decides by, what its sinks and the statistics are told.
uint8_t RejectingConditions(const Settings& settings, const DeckInfo& deck, const Chain& chain,
                            const std::array<uint8_t, kHexagramLines>& balanced, bool firstOnly = false);
// The same for a record: its traced chain and the balance marks of its last set.
uint8_t RejectingConditions(const Settings& settings, const DeckInfo& deck, const ResultRecord& result,
                            bool firstOnly = false);
// The three conditions, each given the settings it reads: the limit L(F); the
// SM pattern over the ranks and suits in use; the line positions that must be
// balanced (hexBalanceLines).
bool TestTransitLimit(uint8_t limit, const Chain& chain);
bool TestSmPattern(const Settings& settings, const DeckInfo& deck, const Chain& chain);
bool TestHexBalance(const uint8_t (&lines)[kHexagramLines], const std::array<uint8_t, kHexagramLines>& balanced);

}  // namespace qz
