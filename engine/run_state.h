// SPDX-License-Identifier: GPL-3.0-or-later
// The run's counters, and its state: what the engine does, what it was
// started for and the stop requested, read by the windows from their thread.
#pragma once

#include <atomic>
#include <cstdint>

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
  // Replaces the value with `change(value)` in one step, whatever another
  // thread stores meanwhile; returns the value stored.
  template <class F>
  T Update(F change) {
    T seen = value_.load(std::memory_order_acquire);
    while (!value_.compare_exchange_weak(seen, change(seen), std::memory_order_acq_rel)) {
    }
    return change(seen);
  }

 private:
  std::atomic<T> value_;
};

// What the engine's long work is doing now. kStopping is what a stop of the
// whole operation reads as, from the request until the caller settles it
// once the operation has returned (ClearStops).
enum class Activity : uint8_t { kIdle, kListing, kDrawing, kSearching, kStopping };

// What the engine was started for. kRunEnded: the engine ended the Run
// itself (a log failed, nothing could be drawn) and its caller has not yet
// stopped it; for the caller the Run is still on until StopRun.
enum class Operation : uint8_t { kNone, kRun, kRunEnded, kStep };

// How far a stop request reaches, one bit each: the requests pending add up,
// and each loop looks only at the reach that concerns it.
enum class StopScope : uint8_t {
  kSearch = 1,  // the pattern search ends after the result in hand
  kBuild = 2,   // the listing of the placements breaks, keeping what it listed
  kTick = 4,    // a deep shuffle gives its try up: the tick in hand ends
  kWhole = 8,   // all of these, and nothing more is drawn
};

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
  // The Directed mode: trials that found chains (clusters), the ending size
  // of the last tick, and hits that the filter rejected (a fault: none are
  // expected), since the engine was made.
  int64_t directedClusters = 0;
  int directedEnding = 0;
  int64_t directedFaults = 0;
  // The run's seed and the number of the next tick to draw: tick k draws from
  // its own stream of the seed (TickStream), whoever draws it.
  uint64_t seed = 0;
  int64_t nextTick = 0;
  int64_t firstTick = 0;  // of the Run or step in hand, or the last one
  // The tick whose results are being filed (the last one filed, between
  // ticks): with the seed and the settings, it names where a result came from.
  int64_t filedTick = 0;
  // The run's placement is still to be picked from the seed's setup stream:
  // placements built before the run was seeded were picked with another.
  bool placementStale = false;
  bool variantsReady = false;
  // A log could not be opened or written since the logs were last opened: the
  // Run or the step ends, and the pattern search with it.
  bool logFailed = false;
  // The files that failed since the caller last took them (TakeFailures), in
  // the order they failed: a log, the variants file. The engine reports none
  // of them; the entry points of a Run return them to their caller.
  Failures failures;

  // What the engine does, a pending stop aside, and what it was started for.
  Activity doing() const { return Activity(Phase() & kDoingMask); }
  Operation operation() const { return Operation((Phase() & kOperationMask) >> kOperationShift); }
  // What the window shows: kStopping while a stop of the whole operation is
  // pending, else what the engine does.
  Activity activity() const { return Stopping() ? Activity::kStopping : doing(); }
  // The Run draws on / was started and is not stopped yet (the engine may
  // have ended it) / a step is on / a tick, a build or a search is in hand.
  bool RunOn() const { return operation() == Operation::kRun; }
  bool InRun() const { return RunOn() || operation() == Operation::kRunEnded; }
  bool InStep() const { return operation() == Operation::kStep; }
  bool InTick() const { return doing() != Activity::kIdle; }
  bool Searching() const { return doing() == Activity::kSearching; }
  // A Run draws on, a step is on or a long operation is in hand: the results
  // are not to be picked, the database's run row stays open.
  bool IsBusy() const { return RunOn() || InStep() || InTick(); }

  // What the long loops poll: a request of their own reach, or a stop of the
  // whole operation.
  bool Ends(StopScope scope) const {
    return ((Phase() >> kStopShift) & (uint16_t(scope) | uint16_t(StopScope::kWhole))) != 0;
  }
  bool BuildBroken() const { return Ends(StopScope::kBuild); }
  bool SearchEnded() const { return Ends(StopScope::kSearch); }
  bool TickEnded() const { return Ends(StopScope::kTick); }
  bool Stopping() const { return Ends(StopScope::kWhole); }

  // The engine marks what it does (never kStopping: that is a request) and
  // what it was started for; a stop requested meanwhile from another thread
  // is kept.
  void SetDoing(Activity a) {
    phase_.Update([a](uint16_t p) { return uint16_t((p & ~kDoingMask) | (uint16_t(a) & kDoingMask)); });
  }
  void SetOperation(Operation o) {
    phase_.Update([o](uint16_t p) { return uint16_t((p & ~kOperationMask) | (uint16_t(o) << kOperationShift)); });
  }
  // From any thread: the work of that reach stops at its loop's next look.
  void Request(StopScope scope) {
    phase_.Update([scope](uint16_t p) { return uint16_t(p | (uint16_t(scope) << kStopShift)); });
  }
  // The work a reach concerns begins anew: an earlier request is not its own.
  void Drop(StopScope scope) {
    phase_.Update([scope](uint16_t p) { return uint16_t(p & ~(uint16_t(scope) << kStopShift)); });
  }
  // A Run or a step begins, or the caller has taken back an operation it
  // stopped: no request is pending any more.
  void ClearStops() {
    phase_.Update([](uint16_t p) { return uint16_t(p & ~kStopMask); });
  }

 private:
  // One word, so that a reader on another thread sees the three parts as
  // they were at one moment: bits 0-1 what the engine does (an Activity
  // other than kStopping), bits 2-3 the Operation, bits 4-7 the StopScope
  // bits requested.
  static constexpr uint16_t kDoingMask = 0x3;
  static constexpr int kOperationShift = 2;
  static constexpr uint16_t kOperationMask = 0x3 << kOperationShift;
  static constexpr int kStopShift = 4;
  static constexpr uint16_t kStopMask = 0xF << kStopShift;
  uint16_t Phase() const { return phase_; }

  Shared<uint16_t> phase_{0};
};

}  // namespace qz
