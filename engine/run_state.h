// Counters and switches shared by the long operations and the windows.
#pragma once

#include <cstdint>
#include <vector>

#include "io.h"

namespace qz {

// The counters are 64-bit: at millions of tries a second a 32-bit CN would
// overflow within the hour of an unattended run.
struct RunState {
  int64_t RN = 0;
  int64_t CN = 0;
  int64_t filteredCount = 0;
  int64_t searchCount = 0;
  // Since the Run began, across every clearing of the lists: tries drawn and
  // result blocks written (for the status line; RN and CN restart).
  int64_t runTries = 0;
  int64_t runResults = 0;
  // The run's seed and the number of the next tick to draw: tick k draws from
  // its own stream of the seed (TickStreamState), whoever draws it.
  uint64_t seed = 0;
  int64_t nextTick = 0;
  int64_t firstTick = 0;  // of the Run or step in hand, or the last one
  // The run's placement is still to be picked from the seed's setup stream:
  // placements built before the run was seeded were picked with another.
  bool placementStale = false;
  bool running = false;
  bool inTick = false;
  bool busy = false;
  bool searching = false;
  bool abortSearch = false;
  bool variantsReady = false;
  // Set by the progress window's Break (after confirmation); read by the build.
  bool breakRequested = false;
  // "Stop" or "stop" came inside a tick: a shuffle deep enough to let events
  // through ends the tick at its next slice, the try in hand not counted.
  bool endTick = false;
  // A log could not be opened or written since the logs were last opened: the
  // Run or the step ends, and the pattern search with it.
  bool logFailed = false;
  // The files that failed since the caller last took them (TakeFailures), in
  // the order they failed: a log, the variants file. The engine reports none
  // of them; the entry points of a Run return them to their caller.
  std::vector<Error> failures;

  bool IsBusy() const { return running || busy || searching; }
  // The user's answer to the break confirmation during a pattern search: a
  // yes ends the search with the result in hand.
  void AnswerSearchBreak(bool yes) { abortSearch = yes; }
  // The answer during an operation the progress window shows (false when the
  // window opens): a yes breaks the operation.
  void AnswerBreak(bool yes) { breakRequested = yes; }
};

}  // namespace qz
