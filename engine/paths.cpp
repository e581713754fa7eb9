// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"

#include "platform.h"

namespace qz {

// Prefixes the default file names with `dir`, adding "/" only where needed; an empty `dir` leaves
// them relative.
Paths Paths::In(const std::string& dir) {
  Paths p;
  const std::string prefix = dir.empty() || sys::IsPathSeparator(dir.back()) ? dir : dir + "/";
  p.config = prefix + p.config;
  p.allLog = prefix + p.allLog;
  p.filteredLog = prefix + p.filteredLog;
  p.variants = prefix + p.variants;
  return p;
}

}  // namespace qz
