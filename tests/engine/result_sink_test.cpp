// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine.h"

namespace qz {
namespace {

// Appends its name to `told` at each result.
struct NamedSink : ResultSink {
  NamedSink(char letter, std::string& heard) : name(letter), told(heard) {}
  void ResultFiled(const FiledResult&) override { told += name; }
  char name;
  std::string& told;
};

struct Sinks : testing::Test {
  // One result told to the engine's sinks; what they heard, in order.
  std::string TellOne() {
    told.clear();
    const ResultRecord record;
    e.resultSinks.Tell(FiledResult{record, {}, true, 0, e.settings, e.deck, e.task, e.run});
    return told;
  }
  Engine e;
  std::string told;
  NamedSink a{'a', told}, b{'b', told};
};

TEST_F(Sinks, ASinkHearsWhileItsRegistrationLives) {
  {
    const auto joinedA = e.resultSinks.Add(a);
    const auto joinedB = e.resultSinks.Add(b);
    EXPECT_FALSE(e.resultSinks.empty());
    EXPECT_EQ(TellOne(), "ab");
  }
  EXPECT_TRUE(e.resultSinks.empty());
  EXPECT_EQ(TellOne(), "");
}

TEST_F(Sinks, ResetTakesOutOnlyItsOwnSink) {
  auto joinedA = e.resultSinks.Add(a);
  const auto joinedB = e.resultSinks.Add(b);
  joinedA.Reset();
  EXPECT_FALSE(joinedA.joined());
  EXPECT_EQ(TellOne(), "b");
  joinedA.Reset();  // a second time: nothing
  EXPECT_EQ(TellOne(), "b");
}

// A registration moved keeps the one entry: the sink is told once, and leaves
// when the last owner goes; one assigned over drops the sink it held.
TEST_F(Sinks, AMovedRegistrationKeepsOneEntry) {
  ResultSinks::Registration kept;
  {
    auto joined = e.resultSinks.Add(a);
    kept = std::move(joined);
    EXPECT_FALSE(joined.joined());  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
  }
  EXPECT_EQ(TellOne(), "a");
  ResultSinks::Registration moved(std::move(kept));
  EXPECT_EQ(TellOne(), "a");
  moved = e.resultSinks.Add(b);
  EXPECT_EQ(TellOne(), "b");
}

// The same sink joined twice is told twice, and each registration takes out
// one of its entries.
TEST_F(Sinks, TheSameSinkTwiceLeavesOnceForEachRegistration) {
  auto first = e.resultSinks.Add(a);
  const auto second = e.resultSinks.Add(a);
  EXPECT_EQ(TellOne(), "aa");
  first.Reset();
  EXPECT_EQ(TellOne(), "a");
}

}  // namespace
}  // namespace qz
