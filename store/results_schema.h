// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of a results database: made in a new file, or brought up from an
// older version of the schema to the one this program writes.
#pragma once

#include <cstdint>
#include <string>

#include "sqlite_db.h"

namespace qz::store {

// PRAGMA user_version of the schema this program writes (docs/user-guide.md).
// Version 1 had no run identities (runs.uid) and no runs.outcome; versions 1
// and 2 stored every column of a result (result_columns.h); versions 1 to 3
// had no results.numbering, and their index by run and number was not
// unique; versions 3 and 4 made the columns a row does not store as generated
// columns of the results table, where version 5 keeps the rows in
// result_rows and shows them through the view `results`; versions 1 to 5 had
// no identity of a result (result_rows.tick and place). A file of an older
// version is upgraded when it is opened for writing.
inline constexpr int64_t kSchemaVersion = 6;
inline constexpr int64_t kOldestSchemaVersion = 1;

// Makes the tables of a new database, or upgrades a file of an older version,
// in one transaction taken under the busy wait, so that programs opening one
// new file at the same moment all find it whole. A file of an unknown version,
// or no database, is refused.
Status PrepareSchema(Database& db);

// The view `hexagrams`, of every version since 3.
const char* HexagramsViewSql();

// Refuses a file whose user_version is none this program reads.
Status CheckSchemaVersion(const std::string& path, int64_t version);

// The columns LegacyRunUid reads, in its order.
inline constexpr const char* kLegacyIdentityColumns = "id, started, host, program, seed, threads, task, settings";

// The identity of a runs row written before identities existed, derived from
// the row itself: the same old run gets the same identity in every file it is
// copied to, and when its file is upgraded.
std::string LegacyRunUid(const Statement& row, int firstColumn);

}  // namespace qz::store
