// SPDX-License-Identifier: GPL-3.0-or-later
// A results log (results.log, resultsf.log) or a saved result file read back
// into the results database under the engine's settings. Each block must be
// exactly what the analysis of its chain gives under these settings; a block
// that is not is reported and skipped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "results_store.h"
#include "status.h"

namespace qz::store {

struct ImportReport {
  int64_t blocks = 0;        // blocks read: a line that is not blank, and the indented lines after it
  int64_t stored = 0;        // of them, stored
  int64_t skipped = 0;       // not stored: no head line, unreadable, not what their chain gives, or cut off
  int64_t filtered = 0;      // of the stored, the ones that pass the filter of the settings
  bool interrupted = false;  // stopped before the end of the file
  // A file that does not end with a whole line ends with a cut block (a
  // program killed while writing it): where that block begins, and its bytes.
  int64_t cutOffset = -1;
  int64_t cutBytes = 0;
};

// `content` is the file's bytes (windows-1251). The store must have its run
// begun. `skipped` is told of each block skipped: its place in the file
// (1 for the first block), its head line (UTF-8) and why. With `interrupt`
// set, the import stops before the next block and commits what it stored.
Status ImportLog(Engine& e, ResultsStore& store, std::string_view content, ImportReport& report,
                 const std::function<void(int64_t place, const std::string& head, const std::string& why)>& skipped,
                 const std::atomic<bool>* interrupt = nullptr);

}  // namespace qz::store
