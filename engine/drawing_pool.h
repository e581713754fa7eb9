// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing half of the tick on worker threads: K generators, each on a
// thread of its own and all over one copy of the draw input, take the run's
// ticks by number and draw each from its own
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

#include "generator.h"
#include "run_state.h"
#include "tick.h"
#include "tick_queue.h"
#include "view.h"

namespace qz {

class DrawingPool {
 public:
  // `threads` generators over a copy of `from` (whose variants are ready),
  // drawing the ticks of from's seed from `firstTick` on; with a tick limit,
  // no more ticks than that are drawn in all. The variants file is read, never
  // written, by the workers.
  DrawingPool(const DrawInput& from, int threads, int64_t firstTick, int64_t tickLimit = 0);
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
  void Draw(Generator& g);

  const DrawInputCopy input_;
  // The workers' stop (a deep shuffle looks at it between slices) and their
  // silent view.
  RunState stops_;
  EngineView silent_;
  EngineView* view_ = &silent_;
  TickQueue queue_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> issued_{0};
  int64_t firstTick_;
  int64_t tickLimit_;
  std::vector<std::unique_ptr<Generator>> workers_;
  std::vector<std::thread> pool_;
};

}  // namespace qz
