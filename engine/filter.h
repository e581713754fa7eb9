// SPDX-License-Identifier: GPL-3.0-or-later
// The filter test and the two log files of a Run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chain.h"
#include "result_text.h"
#include "settings.h"
#include "status.h"

namespace qz {

struct Engine;

// The filter test on `result`, whose lines are on top of the list of all
// results already (when the engine keeps the lists): to the filtered list and
// its log when it passes, to the
// all-results log in any case, then to each of e.resultSinks. Returns whether
// it passed.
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

// Opens / closes the logs whose autosave switch is on (around a Run or a step).
// A log that fails goes on closed, its failure added to run.failures for the
// caller to report, and run.logFailed set (cleared by OpenLogs), which ends
// the Run, the step and the pattern search in hand.
void OpenLogs(Engine& e);
void CloseLogs(Engine& e);
// Hands what the logs hold buffered to the system (e.g. at the end of a tick).
void FlushLogs(Engine& e);
// Creates results.log and resultsf.log empty when missing (start-up); returns
// the files that could not be created.
std::vector<Error> CreateLogFiles(const Engine& e);
// The failures of files met since they were last taken (run.failures), in the
// order they failed; the caller reports them.
std::vector<Error> TakeFailures(Engine& e);

}  // namespace qz
