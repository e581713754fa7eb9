// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter_summary.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis_fixture.h"
#include "engine.h"
#include "test_util.h"

namespace qz {
namespace {

using Lines = std::vector<Text>;

// 0-based places of the default ranks 6 7 8 9 X J Q K A.
enum { k6, k7, k8, k9, kX, kJ, kQ, kK, kA };

// The first line is present under every setting and takes the modes and limit from the settings.
// The SM test is on by default, but an empty pattern adds no line of its own.
TEST(FormatFilterSummary, GeneralLine) {
  Engine e;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), Lines{"GM:Random, RV:One"});
  // The stored limit, 8 by default, is shown only once its filter is on.
  e.settings.transitFilterOn = 1;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), Lines{"GM:Random, RV:One; L(F) <=8"});
  e.settings.variantMode = VariantMode::kMany;
  e.settings.transitLimit = 36;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), Lines{"GM:Random, RV:Many; L(F) <=36"});
  e.settings.generatorMethod = GeneratorMethod::kDirected;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), Lines{"GM:Directed, RV:Many; L(F) <=36"});
}

// The first line's parts follow the settings; put together again they make
// the first line, whatever names the modes are given.
TEST(FormatFilterSummary, HeadParts) {
  Engine e;
  FilterSummaryHead head = SummaryHead(e.settings);
  EXPECT_EQ(head.generatorMethod, GeneratorMethod::kRandom);
  EXPECT_EQ(head.variantMode, VariantMode::kOne);
  // No value here means that the filter is off; the settings still hold a limit.
  EXPECT_FALSE(head.transitLimit.has_value());
  e.settings.transitFilterOn = 1;
  e.settings.transitLimit = 12;
  e.settings.generatorMethod = GeneratorMethod::kDirected;
  e.settings.variantMode = VariantMode::kMany;
  head = SummaryHead(e.settings);
  EXPECT_EQ(head.generatorMethod, GeneratorMethod::kDirected);
  EXPECT_EQ(head.variantMode, VariantMode::kMany);
  EXPECT_EQ(head.transitLimit, 12);
  EXPECT_EQ(FormatSummaryHead(head), FormatFilterSummary(e.settings, e.deck).front());

  // The modes as qzc.cfg names them, or under the names a window gives them.
  const struct {
    FilterSummaryHead head;
    // An empty name falls back to the built-in one, as in the first two rows; a given name
    // replaces only the text after GM: or RV:.
    const char* methodName;
    const char* modeName;
    const char* line;
  } cases[] = {
      {{GeneratorMethod::kRandom, VariantMode::kOne, std::nullopt}, "", "", "GM:Random, RV:One"},
      {{GeneratorMethod::kDirected, VariantMode::kMany, 8}, "", "", "GM:Directed, RV:Many; L(F) <=8"},
      {{GeneratorMethod::kRandom, VariantMode::kOne, 36}, "Случайный", "Одно", "GM:Случайный, RV:Одно; L(F) <=36"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatSummaryHead(c.head, test::R(c.methodName), test::R(c.modeName)), test::R(c.line));
}

TEST(FormatFilterSummary, SuitLines) {
  Engine e;
  test::UseEnNotation(e);
  // Spades: hexagram 9 chosen; diamonds: only the queen; clubs: nothing;
  // hearts: only ranks that decide no line.
  for (int r : {k9, k6, kX, kK, kA}) e.settings.smPattern[0][r] = 2;
  e.settings.smPattern[0][kQ] = 1;
  e.settings.smPattern[1][kQ] = 1;
  e.settings.smPattern[3][k7] = 2;
  e.settings.smPattern[3][kJ] = 1;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), (Lines{
                                                         "GM:Random, RV:One",
                                                         "H(s)=#9  (111011);   S(s)={Q};   M(s)={6,9,X,K,A};    ",
                                                         "H(d)=#?  (???0?\?);   S(d)={Q};   ",
                                                         "S(h)={J};   M(h)={7};    ",
                                                     }));
  // The pattern cells stay set; the switch alone removes the suit lines.
  e.settings.smFilterOn = 0;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), Lines{"GM:Random, RV:One"});
}

TEST(FormatFilterSummary, RuLetters) {
  Engine e;
  e.settings.smPattern[0][kQ] = 1;
  e.settings.smPattern[0][kA] = 2;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck)[1], test::R("H(п)=#?  (???0?1);   S(п)={Д};   M(п)={Т};    "));
}

TEST(FormatFilterSummary, HexBalanceLine) {
  Engine e;
  e.settings.hexBalanceFilterOn = 1;
  e.settings.hexBalanceLines[2] = 1;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), (Lines{"GM:Random, RV:One", "HB:(?/?/=/?/?/?)"}));
}

TEST(FormatFilterSummary, IncompleteLineAssignmentShowsOnlyTheGeneralLine) {
  Engine e;
  e.settings.transitFilterOn = 1;
  e.settings.hexBalanceFilterOn = 1;
  e.settings.smPattern[2][kK] = 1;
  // The settings still hold a complete assignment, so this shows that the summary goes by the
  // deck's flag. The balance and suit lines drop out although both tests are on; the transit limit
  // stays, as it needs no line assignment.
  e.deck.lineAssignmentValid = 0;
  EXPECT_EQ(FormatFilterSummary(e.settings, e.deck), Lines{"GM:Random, RV:One; L(F) <=8"});
}

}  // namespace
}  // namespace qz
