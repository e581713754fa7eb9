// SPDX-License-Identifier: GPL-3.0-or-later
// Ticks drawn by the worker engines, handed to the engine that files them in
// the order of their numbers, whichever worker drew them first.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "tick.h"

namespace qz {

// A window of `capacity` tick numbers from the next one to file: a worker
// whose tick lies beyond it waits, so a slow filing (a long pattern search)
// or one slow tick holds the drawing back instead of filling memory. The
// worker drawing the next tick never waits, so the window always moves on.
class TickQueue {
 public:
  explicit TickQueue(size_t capacity, int64_t first = 0)
      : capacity_(std::max<size_t>(capacity, 1)), slots_(capacity_), next_(first) {}

  // False when the queue was closed (the run is over): the tick is dropped.
  bool Push(DrawnTick&& tick) {
    std::unique_lock lock(mutex_);
    const int64_t k = tick.number;
    ++waiting_;
    // A worker's tick is never one filed already (k >= next_): the distance
    // cannot overflow where next_ + capacity_ would, near the last tick.
    notFull_.wait(lock, [&] { return closed_ || k - next_ < int64_t(capacity_); });
    --waiting_;
    if (closed_) return false;
    Slot& slot = slots_[size_t(k) % capacity_];
    slot.tick = std::move(tick);
    slot.full = true;
    ++filled_;
    if (slots_[size_t(next_) % capacity_].full && filled_ >= std::min(kWakeAt, capacity_)) notEmpty_.notify_one();
    return true;
  }

  // Waits up to `timeout` for the next tick in order; false when it did not
  // come. A waiting filer is woken once kWakeAt ticks are in (the next one
  // among them), or at its timeout, not at each tick: a wake-up for every
  // tick (thousands a second) costs the cores more time than filing them.
  template <class Duration>
  bool Pop(DrawnTick& tick, Duration timeout) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[size_t(next_) % capacity_];
    if (!notEmpty_.wait_for(lock, timeout, [&] { return slot.full; })) return false;
    tick = std::move(slot.tick);
    slot.full = false;
    --filled_;
    ++next_;
    // Only workers whose tick lay past the window wait, and only here does
    // the window move: most pops wake no one.
    if (waiting_ > 0) notFull_.notify_all();
    return true;
  }

  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    notFull_.notify_all();
  }

 private:
  struct Slot {
    DrawnTick tick;
    bool full = false;
  };
  std::mutex mutex_;
  std::condition_variable notFull_, notEmpty_;
  static constexpr size_t kWakeAt = 8;
  size_t capacity_;
  std::vector<Slot> slots_;  // tick k in slot k % capacity
  int64_t next_;             // the number of the next tick to file
  size_t filled_ = 0;
  int waiting_ = 0;  // workers waiting for the window to reach their tick
  bool closed_ = false;
};

}  // namespace qz
