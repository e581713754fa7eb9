// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing half of the tick on worker threads: K worker engines, each on a
// thread of its own, take the run's ticks by number and draw each from its own
// stream into a bounded queue; the engine that numbers the results takes them
// out in the order of their numbers and files them, so what is filed is the
// same for any number of workers. A Run in the window and a run of the batch
// runner share this.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "tick.h"
#include "tick_queue.h"

namespace qz {

struct Engine;

class DrawingPool {
 public:
  // `threads` workers made from `from` (whose variants are ready), drawing the
  // ticks of from's seed from from.run.nextTick on; with a tick limit, no more
  // ticks than that are drawn in all.
  DrawingPool(const Engine& from, int threads, int64_t tickLimit = 0);
  ~DrawingPool();
  DrawingPool(const DrawingPool&) = delete;
  DrawingPool& operator=(const DrawingPool&) = delete;

  // The next tick in order, waiting up to `timeout`; false when it did not come.
  bool Next(DrawnTick& tick, std::chrono::milliseconds timeout) { return queue_.Pop(tick, timeout); }

  // Ends the drawing and waits for every worker: a deep shuffle gives up at
  // its next slice, and ticks queued or being drawn are dropped uncounted
  // (they were never numbered, so the logs have no gap).
  void Stop();

  int threads() const { return int(workers_.size()); }

 private:
  void Draw(Engine& w);

  TickQueue queue_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> issued_{0};
  int64_t firstTick_;
  int64_t tickLimit_;
  std::vector<std::unique_ptr<Engine>> workers_;
  std::vector<std::thread> pool_;
};

}  // namespace qz
