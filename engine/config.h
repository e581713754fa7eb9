// The configuration file qzc.cfg.
#pragma once

#include <string>

#include "io.h"
#include "text.h"

namespace qz {

struct Engine;

void TrimBlanks(Text& text);

struct ConfigOutcome {
  IoStatus io;    // the file could not be opened or read
  Text message;   // "'%s' is not a valid integer value" when a number stopped the reading
};

// Reads the file if it exists; settings it does not name keep their values.
ConfigOutcome ReadConfiguration(Engine& e, const std::string& path);
// The 23 lines, CR LF.
Text ConfigurationText(const Engine& e);
// Writes beside the old file and renames it into place, so a failed write
// never loses the previous configuration.
IoStatus WriteConfiguration(const Engine& e, const std::string& path);

}  // namespace qz
