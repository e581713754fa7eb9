// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers as typed in the dialogs and read from the configuration file,
// and the setters that take them.
#include "typed_number.h"

#include <gtest/gtest.h>

#include "engine.h"
#include "filter_rules.h"
#include "options.h"

namespace qz {
namespace {

// Stands in the output before each table parse. No row expects it as a parsed number, so finding
// it afterwards shows that the output was left alone.
constexpr int32_t kUntouched = 4321;

// Spaces around the number are accepted, a tab is not. One sign may stand directly before the
// digits, and leading zeros stay decimal, so "007" gives 7. The range ends are tried from both
// sides: 2147483647 parses, 2147483648 is refused.
TEST(TypedNumber, TableOfTexts) {
  const struct {
    const char* typed;
    bool ok;
    int32_t value;  // kUntouched when refused
  } cases[] = {
      {"0", true, 0},
      {"12", true, 12},
      {"007", true, 7},
      {"+7", true, 7},
      {"-7", true, -7},
      {"-0", true, 0},
      {"  12  ", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"", false, kUntouched},
      {"   ", false, kUntouched},
      {"+", false, kUntouched},
      {"-", false, kUntouched},
      {"+-5", false, kUntouched},
      {"--5", false, kUntouched},
      {"- 5", false, kUntouched},
      {"1 2", false, kUntouched},
      {"12a", false, kUntouched},
      {"7x", false, kUntouched},
      {"a12", false, kUntouched},
      {"50.5", false, kUntouched},
      {"1e3", false, kUntouched},
      {"0x10", false, kUntouched},
      {"\t12", false, kUntouched},
      {"2147483648", false, kUntouched},
      {"-2147483649", false, kUntouched},
      {"99999999999999999999", false, kUntouched},
  };
  for (const auto& c : cases) {
    int32_t value = kUntouched;
    const Status parsed = ParseTypedInteger(c.typed, value);
    EXPECT_EQ(bool(parsed), c.ok) << '"' << c.typed << '"';
    // Checked for refused rows too: a parser that stored the 12 of "12a" before meeting the letter
    // would fail here.
    EXPECT_EQ(value, c.value) << '"' << c.typed << '"';
    if (!c.ok) {
      EXPECT_EQ(parsed.error.message, "'" + std::string(c.typed) + "' is not a valid integer value");
      EXPECT_TRUE(parsed.error.path.empty()) << "a refusal names no file";
    }
  }
}

// Under kSaturate a number out of range counts as success and gives the nearest limit:
// "2147483648", refused in the table above, yields 2147483647 here.
TEST(TypedNumber, SaturatingKeepsTheSignOfAHugeNumber) {
  const struct {
    const char* typed;
    int32_t value;
  } cases[] = {{"2147483648", 2147483647},
               {"99999999999999999999", 2147483647},
               {"-2147483649", -2147483647 - 1},
               {" -99999999999999999999 ", -2147483647 - 1},
               {"17", 17}};
  for (const auto& c : cases) {
    int32_t value = kUntouched;
    EXPECT_TRUE(ParseTypedInteger(c.typed, value, Overflow::kSaturate)) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
  // Saturation relaxes the range only, not the syntax: a stray letter is still refused and the
  // output kept.
  int32_t value = kUntouched;
  EXPECT_FALSE(ParseTypedInteger("12a", value, Overflow::kSaturate));
  EXPECT_EQ(value, kUntouched);
}

// The message quotes the text as typed, Cyrillic letters included, in UTF-8.
TEST(TypedNumber, MessageQuotesTheTypedText) {
  int32_t value = 0;
  const Status parsed = ParseTypedInteger("12\xC0", value);  // windows-1251 capital A
  // The single byte C0 comes back as the two bytes D0 90, while the ASCII digits stay as they are.
  EXPECT_EQ(parsed.error.message, "'12\xD0\x90' is not a valid integer value");
}

// Letters after the digits once gave a limit made of their character codes.
TEST(TypedNumber, SettersRefuseTextThatIsNoNumber) {
  const char* const refused[] = {"12a", "", " ", "1 2", "+-1", "7.5"};
  for (const char* typed : refused) {
    // A new engine for each text, so that a setting changed by one wrongly accepted text cannot
    // affect the next.
    Engine e;
    e.settings.transitLimit = 8;
    e.settings.clearThreshold = 5000;
    EXPECT_FALSE(SetTransitLimit(e.settings, typed)) << typed;
    EXPECT_EQ(e.settings.transitLimit, 8) << typed;
    EXPECT_FALSE(SetClearThreshold(e.settings, typed)) << typed;
    EXPECT_EQ(e.settings.clearThreshold, 5000) << typed;
  }
}

// A negative threshold is accepted, and a number too large is refused, not saturated.
TEST(TypedNumber, ClearThreshold) {
  const struct {
    const char* typed;
    bool ok;
    int32_t threshold;
  } cases[] = {
      {"7", true, 7}, {" +0070 ", true, 70}, {"-5", true, -5}, {"2147483648", false, 5000}, {"7x", false, 5000}};
  for (const auto& c : cases) {
    Engine e;
    // The refused rows expect this default of 5000 to survive, so it is confirmed before the
    // setter runs.
    EXPECT_EQ(e.settings.clearThreshold, 5000);
    EXPECT_EQ(bool(SetClearThreshold(e.settings, c.typed)), c.ok) << c.typed;
    EXPECT_EQ(e.settings.clearThreshold, c.threshold) << c.typed;
  }
}

}  // namespace
}  // namespace qz
