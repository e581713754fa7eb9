// The configuration file qzc.cfg.
#pragma once

#include <string>
#include <string_view>

#include "io.h"
#include "text.h"

namespace qz {

struct Engine;

void TrimBlanks(Text& text);

struct ConfigOutcome {
  IoStatus io;    // the file could not be opened or read, or is no text file
  Text message;   // "'%s' is not a valid integer value" when a number stopped the reading
};

// Reads the file if it exists; settings it does not name keep their values.
// Lines end at CR, CR LF or LF alone; Ctrl+Z ends the file. A file that holds
// binary data or overlong lines is refused whole and changes nothing. The
// caller reports `io`; `message` has also been sent to the view.
ConfigOutcome ReadConfiguration(Engine& e, const std::string& path);
// The same reader on the file's content; `source` names it in errors.
ConfigOutcome ReadConfigurationText(Engine& e, std::string_view content, const std::string& source = {});
// The 23 lines, CR LF.
Text ConfigurationText(const Engine& e);
// Writes beside the old file and renames it into place, so a failed write
// never loses the previous configuration.
IoStatus WriteConfiguration(const Engine& e, const std::string& path);

}  // namespace qz
