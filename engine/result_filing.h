// SPDX-License-Identifier: GPL-3.0-or-later
// Filing one result: the step that the tick and the pattern search share.
#pragma once

#include <cstdint>

namespace qz {

struct Engine;

// Files the untraced chain in e.triedChain as the next result: counts it in
// RN (its number), traces it, analyses it into e.filingRecord, puts its lines
// on the list of all results and hands it to the filter, which passes it on to
// the filtered list, the logs and e's sinks. `permutation` 0 marks a result of
// the random draw; any other a result of the pattern search, `searchNumber`
// within it. Returns whether the result passed the filter.
bool FileResult(Engine& e, int permutation = 0, int64_t searchNumber = 0);

}  // namespace qz
