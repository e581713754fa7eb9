// SPDX-License-Identifier: GPL-3.0-or-later
// The run state: what each question answers in each state, what a stop
// request of each reach ends, and how long each request lasts.
#include "run_state.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace qz {
namespace {

// What every question of the state answers.
struct Answers {
  Activity activity;
  bool runOn, inRun, inStep, inTick, searching, busy;
};

bool operator==(const Answers& a, const Answers& b) {
  return a.activity == b.activity && a.runOn == b.runOn && a.inRun == b.inRun && a.inStep == b.inStep &&
         a.inTick == b.inTick && a.searching == b.searching && a.busy == b.busy;
}

Answers Ask(const RunState& run) {
  return {run.activity(), run.RunOn(), run.InRun(), run.InStep(), run.InTick(), run.Searching(), run.IsBusy()};
}

TEST(RunStateTest, EachQuestionInEachState) {
  struct Case {
    Operation operation;
    Activity doing;
    Answers answers;
  };
  const Case cases[] = {
      // At rest, and a bare build or search (the batch runner's variants, a test).
      {Operation::kNone, Activity::kIdle, {Activity::kIdle, false, false, false, false, false, false}},
      {Operation::kNone, Activity::kListing, {Activity::kListing, false, false, false, true, false, true}},
      {Operation::kNone, Activity::kSearching, {Activity::kSearching, false, false, false, true, true, true}},
      // A Run between its ticks, and inside one.
      {Operation::kRun, Activity::kIdle, {Activity::kIdle, true, true, false, false, false, true}},
      {Operation::kRun, Activity::kDrawing, {Activity::kDrawing, true, true, false, true, false, true}},
      {Operation::kRun, Activity::kSearching, {Activity::kSearching, true, true, false, true, true, true}},
      // A Run the engine ended: still the caller's until it stops it, but
      // nothing is busy any more.
      {Operation::kRunEnded, Activity::kIdle, {Activity::kIdle, false, true, false, false, false, false}},
      {Operation::kRunEnded, Activity::kDrawing, {Activity::kDrawing, false, true, false, true, false, true}},
      // A step before its tick, and listing within it.
      {Operation::kStep, Activity::kIdle, {Activity::kIdle, false, false, true, false, false, true}},
      {Operation::kStep, Activity::kListing, {Activity::kListing, false, false, true, true, false, true}},
  };
  for (const Case& c : cases) {
    RunState run;
    run.SetOperation(c.operation);
    run.SetDoing(c.doing);
    EXPECT_EQ(run.operation(), c.operation);
    EXPECT_EQ(run.doing(), c.doing);
    EXPECT_TRUE(Ask(run) == c.answers) << int(c.operation) << " " << int(c.doing);
    // A stop of the whole operation shows as kStopping and changes nothing else.
    run.Request(StopScope::kWhole);
    Answers stopping = c.answers;
    stopping.activity = Activity::kStopping;
    EXPECT_TRUE(Ask(run) == stopping) << int(c.operation) << " " << int(c.doing);
    EXPECT_EQ(run.doing(), c.doing);
    run.ClearStops();
    EXPECT_TRUE(Ask(run) == c.answers) << int(c.operation) << " " << int(c.doing);
  }
}

// Each loop sees a request of its own reach, and every loop sees a stop of
// the whole operation; requests add up.
TEST(RunStateTest, EachRequestEndsWhatItReaches) {
  struct Case {
    std::vector<StopScope> requests;
    bool build, search, tick, whole;
  };
  const Case cases[] = {
      {{}, false, false, false, false},
      {{StopScope::kSearch}, false, true, false, false},
      {{StopScope::kBuild}, true, false, false, false},
      {{StopScope::kTick}, false, false, true, false},
      {{StopScope::kBuild, StopScope::kTick}, true, false, true, false},  // the batch runner's Ctrl+C
      {{StopScope::kWhole}, true, true, true, true},
      {{StopScope::kSearch, StopScope::kWhole}, true, true, true, true},
  };
  for (const Activity doing : {Activity::kIdle, Activity::kListing, Activity::kDrawing, Activity::kSearching}) {
    for (const Case& c : cases) {
      RunState run;
      run.SetOperation(Operation::kRun);
      run.SetDoing(doing);
      for (const StopScope s : c.requests) run.Request(s);
      const std::string what = std::to_string(int(doing)) + "/" + std::to_string(c.requests.size());
      EXPECT_EQ(run.BuildBroken(), c.build) << what;
      EXPECT_EQ(run.SearchEnded(), c.search) << what;
      EXPECT_EQ(run.TickEnded(), c.tick) << what;
      EXPECT_EQ(run.Stopping(), c.whole) << what;
      // A request never changes what the engine does or was started for.
      EXPECT_EQ(run.doing(), doing) << what;
      EXPECT_TRUE(run.RunOn()) << what;
    }
  }
}

// A tick, a build or a search that begins (or a tick that ends) drops an
// earlier request of its own reach only: a stop of the whole operation lasts
// until the caller clears it, so a tick that ends cannot undo it.
TEST(RunStateTest, DroppingOneReachKeepsTheOthers) {
  RunState run;
  run.Request(StopScope::kSearch);
  run.Request(StopScope::kBuild);
  run.Request(StopScope::kTick);
  run.Drop(StopScope::kTick);
  EXPECT_FALSE(run.TickEnded());
  EXPECT_TRUE(run.BuildBroken() && run.SearchEnded());
  run.Drop(StopScope::kSearch);
  EXPECT_FALSE(run.SearchEnded());
  EXPECT_TRUE(run.BuildBroken());

  run.Request(StopScope::kWhole);
  for (const StopScope s : {StopScope::kSearch, StopScope::kBuild, StopScope::kTick}) run.Drop(s);
  EXPECT_TRUE(run.TickEnded() && run.BuildBroken() && run.SearchEnded() && run.Stopping());
  run.ClearStops();
  EXPECT_FALSE(run.TickEnded() || run.BuildBroken() || run.SearchEnded() || run.Stopping());
}

// The window asks for a stop while the worker marks what it does: the
// request is never lost under the worker's writes, nor do they go astray.
TEST(RunStateTest, RequestFromAnotherThreadSurvivesTheWorkersMarks) {
  for (int round = 0; round < 20; ++round) {
    RunState run;
    run.SetOperation(Operation::kStep);
    std::thread worker([&run] {
      for (int k = 0; k < 20000; ++k) run.SetDoing(k % 2 ? Activity::kDrawing : Activity::kSearching);
      run.SetDoing(Activity::kIdle);
    });
    run.Request(StopScope::kWhole);
    worker.join();
    EXPECT_TRUE(run.Stopping()) << round;
    EXPECT_EQ(run.activity(), Activity::kStopping) << round;
    EXPECT_EQ(run.doing(), Activity::kIdle) << round;
    EXPECT_TRUE(run.InStep()) << round;
  }
}

// Copies (an engine's state handed to a worker engine) take the state as it is.
TEST(RunStateTest, CopyTakesTheStateAsItIs) {
  RunState run;
  run.SetOperation(Operation::kRunEnded);
  run.SetDoing(Activity::kListing);
  run.Request(StopScope::kBuild);
  const RunState copy = run;
  EXPECT_EQ(copy.operation(), Operation::kRunEnded);
  EXPECT_EQ(copy.doing(), Activity::kListing);
  EXPECT_TRUE(copy.BuildBroken());
  EXPECT_FALSE(copy.Stopping());
}

}  // namespace
}  // namespace qz
