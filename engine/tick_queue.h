// Ticks drawn by the worker engines, handed to the engine that files them.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "tick.h"

namespace qz {

// A bounded queue: a worker waits while it is full, so a slow filing (a long
// pattern search) holds the drawing back instead of filling memory.
class TickQueue {
 public:
  explicit TickQueue(size_t capacity) : capacity_(capacity) {}

  // False when the queue was closed (the run is over): the tick is dropped.
  bool Push(DrawnTick&& tick) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [&] { return closed_ || ticks_.size() < capacity_; });
    if (closed_) return false;
    ticks_.push_back(std::move(tick));
    if (ticks_.size() >= std::min(kWakeAt, capacity_)) notEmpty_.notify_one();
    return true;
  }

  // Waits up to `timeout` for a tick; false when none came. A waiting filer
  // is woken once kWakeAt ticks are in, or at its timeout, not at each tick:
  // a wake-up for every tick (thousands a second) costs the cores more time
  // than filing them.
  template <class Duration>
  bool Pop(DrawnTick& tick, Duration timeout) {
    std::unique_lock lock(mutex_);
    if (!notEmpty_.wait_for(lock, timeout, [&] { return !ticks_.empty(); })) return false;
    tick = std::move(ticks_.front());
    ticks_.pop_front();
    notFull_.notify_one();
    return true;
  }

  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    notFull_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable notFull_, notEmpty_;
  std::deque<DrawnTick> ticks_;
  static constexpr size_t kWakeAt = 8;
  size_t capacity_;
  bool closed_ = false;
};

}  // namespace qz
