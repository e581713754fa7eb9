// A results log (results.log, resultsf.log) or a saved result file read back
// into the results database under the engine's settings. Each block must be
// exactly what the analysis of its chain gives under these settings; a block
// that is not is reported and skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "io.h"
#include "results_store.h"

namespace qz::store {

struct ImportReport {
  int64_t blocks = 0;    // result blocks found in the file
  int64_t stored = 0;    // of them, stored
  int64_t skipped = 0;   // not stored: unreadable, or not what their chain gives
  int64_t filtered = 0;  // of the stored, the ones that pass the filter of the settings
};

// `content` is the file's bytes (windows-1251). The store must have its run
// begun. `skipped` is told of each block skipped: its place in the file
// (1 for the first block), its head line (UTF-8) and why.
IoStatus ImportLog(Engine& e, ResultsStore& store, std::string_view content, ImportReport& report,
                   const std::function<void(int64_t place, const std::string& head, const std::string& why)>& skipped);

}  // namespace qz::store
