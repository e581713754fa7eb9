// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from files shown on a terminal.
#include "text.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// What a crafted file holds reaches the terminal as visible escapes, never as
// a control sequence; letters, Cyrillic ones too, stay as they are.
TEST(Text, EscapeControlsLeavesNoControlCharacter) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"12 (3-4-5).", "12 (3-4-5)."},
      {"1\x1b]0;owned\x07.", "1\\x1B]0;owned\\x07."},
      {"7\r\n8\t9\x7f", "7\\x0D\\x0A8\\x099\\x7F"},
      {"a\\x1B", "a\\\\x1B"},  // a backslash cannot forge an escape
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},                      // the 8-bit control sequence introducer
      {"6п Тч \xC2\xA0", "6п Тч \xC2\xA0"},  // UTF-8 letters and a no-break space
      {std::string("0\0"
                   "1",
                   3),
       "0\\x001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string shown = EscapeControls(c.text);
    EXPECT_EQ(shown, c.shown);
    for (const char ch : shown) EXPECT_FALSE(uint8_t(ch) < 0x20 || uint8_t(ch) == 0x7F);
  }
}

}  // namespace
}  // namespace qz
