// Counters and switches shared by the long operations and the windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "status.h"

namespace qz {

// A value that one thread writes while another reads it: the window asks the
// operation on its worker thread to stop, and reads what it is doing, while
// the engine is the worker's. Copies take the value as it is.
template <class T>
class Shared {
 public:
  Shared(T value = T{}) : value_(value) {}  // NOLINT(google-explicit-constructor): used as a T
  Shared(const Shared& other) : value_(T(other)) {}
  Shared& operator=(const Shared& other) { return *this = T(other); }
  Shared& operator=(T value) {
    value_.store(value, std::memory_order_release);
    return *this;
  }
  operator T() const { return value_.load(std::memory_order_acquire); }  // NOLINT(google-explicit-constructor)
  // Stores `value` unless the value is `kept`, in one step: the engine marks
  // what it does without undoing a stop another thread asked for meanwhile.
  void StoreUnless(T value, T kept) {
    T seen = value_.load(std::memory_order_acquire);
    while (seen != kept && !value_.compare_exchange_weak(seen, value, std::memory_order_acq_rel)) {
    }
  }

 private:
  std::atomic<T> value_;
};

// What the engine's long work is doing now. A Run between its ticks, and a
// step before or after its tick, are idle; kStopping is the window's, from
// a confirmed stop until the operation in hand has returned.
enum class Activity : uint8_t { kIdle, kListing, kDrawing, kSearching, kStopping };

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
  bool variantsReady = false;
  Shared<Activity> activity{Activity::kIdle};
  // The requests the long loops poll, written from any thread. The search
  // ends after the result in hand.
  Shared<bool> abortSearch{false};
  // Set by the progress window's Break (after confirmation); read by the build.
  Shared<bool> breakRequested{false};
  // "stop" came inside a tick: a deep shuffle ends the tick at its next
  // slice, the try in hand not counted.
  Shared<bool> endTick{false};
  // A confirmed Stop of the whole operation in hand: the build breaks, the
  // search ends, a deep shuffle gives its try up and the tick draws nothing
  // more. Cleared as a Run or a step begins.
  Shared<bool> stopRequested{false};
  // A log could not be opened or written since the logs were last opened: the
  // Run or the step ends, and the pattern search with it.
  bool logFailed = false;
  // The files that failed since the caller last took them (TakeFailures), in
  // the order they failed: a log, the variants file. The engine reports none
  // of them; the entry points of a Run return them to their caller.
  std::vector<Error> failures;

  bool IsBusy() const { return running || busy || searching; }
  // What the long loops poll: their own request, or the whole operation's.
  bool BuildBroken() const { return breakRequested || stopRequested; }
  bool SearchEnded() const { return abortSearch || stopRequested; }
  bool TickEnded() const { return endTick || stopRequested; }
  // The user's answer to the break confirmation during a pattern search: a
  // yes ends the search with the result in hand.
  void AnswerSearchBreak(bool yes) { abortSearch = yes; }
  // The answer during an operation the progress window shows (false when the
  // window opens): a yes breaks the operation.
  void AnswerBreak(bool yes) { breakRequested = yes; }
};

}  // namespace qz
