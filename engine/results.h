// SPDX-License-Identifier: GPL-3.0-or-later
// The two result lists of the engine: the mark of a picked result, finding a
// result in a list and saving it.
#pragma once

#include <cstdint>
#include <string>

#include "result_list.h"
#include "result_text.h"
#include "status.h"
#include "text.h"

namespace qz {

// The list a picked result is marked in: none, the list of all results or
// the filtered one.
enum class ListMark { kNone, kAll, kFiltered };

struct ResultMark {
  ListMark list = ListMark::kNone;
  int64_t item = 0;
  Text number;  // head line before its first "."
};

// Index of the head line of the result holding line `item`; -1 if none.
int64_t HeadLineOf(const ResultList& list, int64_t item);
// The number of results a list holds: its head lines.
int64_t ResultCount(const ResultList& list);
// Writes the result holding line `item` of `list` / the whole of `list` to a
// file (CR LF). The file is created or replaced; a failure leaves the list as
// it was.
Status SaveResult(const ResultList& list, int64_t item, const std::string& path);
Status SaveAllResults(const ResultList& list, const std::string& path);

}  // namespace qz
