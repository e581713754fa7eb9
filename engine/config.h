// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file qzc.cfg.
#pragma once

#include <string>
#include <string_view>

#include "settings.h"
#include "status.h"
#include "text.h"

namespace qz {

void TrimBlanks(Text& text);

struct ConfigOutcome {
  Status io;     // the file could not be opened or read, or is no text file
  Text message;  // "'%s' is not a valid integer value" (windows-1251) when a number stopped the reading
  // Not empty when a regular file is under the name but was not read (refused
  // or unreadable): the name its content must be kept under before the
  // settings are written there (the file, or the target of a link, plus ".bak").
  std::string backup;
  // Whether the text was read (the settings may have changed): not for a
  // missing file nor one refused whole.
  bool read = false;
};

// Reads the file if it exists; settings it does not name keep their values.
// Only a regular file (or a link to one) is read; the file is opened without
// waiting, so a pipe under the name is refused instead of blocking.
// Lines end at CR, CR LF or LF alone; Ctrl+Z ends the file. A number that is
// no integer, or an L(F) limit outside 0 to 255, stops the reading with
// `message`; the settings before it are kept. A file that holds
// binary data or overlong lines is refused whole and changes nothing. The
// deck follows the settings read. The caller reports `message`, then `io`
// (the engine's own reading, Engine::ReadConfiguration, also rebuilds the
// prepared chain and tells the view).
ConfigOutcome ReadConfiguration(Settings& settings, DeckInfo& deck, const std::string& path);
// The same reader on the file's content; `source` names it in errors. Valid
// UTF-8 with non-ASCII characters (another editor's save) is read as UTF-8,
// anything else as windows-1251.
ConfigOutcome ReadConfigurationText(Settings& settings, DeckInfo& deck, std::string_view content,
                                    const std::string& source = {});
// A setting given as KEY=VALUE (a command line's --set) as the line of the
// file that sets it ("KEY = VALUE", windows-1251, CR LF), to be read after the
// file. Empty when it is refused, with why in `refusal`: a key the file does
// not have, no value, or a value the file's reader would stop at or would not
// take whole (a switch other than 0 or 1, a pattern cell other than 0 to 2,
// an L(F) limit outside 0 to 255), or a value holding a control character
// (a line break would bring in a line of its own). GM is taken and ignored,
// as the file's reader ignores it.
Text ConfigurationSettingLine(std::string_view setting, std::string& refusal);
// The 23 lines, CR LF.
Text ConfigurationText(const Settings& settings, const DeckInfo& deck);
// Writes beside the old file and renames it into place, so a failed write
// never loses the previous configuration. A link is written through: the new
// file replaces the link's target. Each writer uses a temporary file of its
// own, so concurrent writers leave one writer's whole file; temporary files
// of writers that no longer run are removed. With `keepAs` the file being
// replaced is first renamed to that name (ConfigOutcome::backup).
Status WriteConfiguration(const Settings& settings, const DeckInfo& deck, const std::string& path,
                          const std::string& keepAs = {});

}  // namespace qz
