// SPDX-License-Identifier: GPL-3.0-or-later
// The two result lists of the engine: filling, clearing, picking a result and
// saving.
#pragma once

#include <cstdint>
#include <string>

#include "result_list.h"
#include "result_text.h"
#include "status.h"
#include "text.h"

namespace qz {

struct Engine;

// The list a picked result is marked in: none, the list of all results or
// the filtered one.
enum class ListMark { kNone, kAll, kFiltered };

struct ResultMark {
  ListMark list = ListMark::kNone;
  int64_t item = 0;
  Text number;  // head line before its first "."
};

// Puts the lines of `result` on top of the list of all results (its
// threshold clearing first); returns how many went in (empty lines do not;
// none while the engine keeps no lists).
int InsertResultLines(Engine& e, const ResultRecord& result);
void ClearResultsAtThreshold(Engine& e);
void ClearResults(Engine& e);

// Index of the head line of the result holding line `item`; -1 if none.
int64_t HeadLineOf(const ResultList& list, int64_t item);
// The number of results a list holds: its head lines.
int64_t ResultCount(const ResultList& list);
// Sets ResultMark from a line of a list; false when there is no line there, no
// list is named or the program is busy (the mark is then unchanged).
bool PickResult(Engine& e, ListMark list, int64_t item);
// Writes the picked result / the whole marked list to a file (CR LF). The file
// is created or replaced; a failure leaves the lists and the mark as they
// were. With no list marked nothing is written.
IoStatus SaveResult(const Engine& e, const std::string& path);
IoStatus SaveAllResults(const Engine& e, const std::string& path);

}  // namespace qz
