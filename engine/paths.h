// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the files an engine works with in its working directory.
#pragma once

#include <string>

namespace qz {

// Names of the files in the working directory.
struct Paths {
  std::string config = "qzc.cfg";
  std::string allLog = "results.log";
  std::string filteredLog = "resultsf.log";
  std::string variants = "variants";

  // All four in `dir` (no trailing separator needed).
  static Paths In(const std::string& dir);
};

}  // namespace qz
