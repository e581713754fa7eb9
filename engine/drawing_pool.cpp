// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing_pool.h"

#include <algorithm>

namespace qz {

namespace {

// Each worker may draw this many ticks ahead of the next one to file, and
// a few workers together at least kQueuedAtLeast: enough to keep the filing
// busy and the workers drawing while the one with the next tick is held up
// (by a slow tick, or a busy machine), few enough that a slow filing (a long
// pattern search) holds the drawing back instead of filling memory.
constexpr size_t kQueuedPerWorker = 32;
constexpr size_t kQueuedAtLeast = 512;

}  // namespace

DrawingPool::DrawingPool(const DrawInput& from, int threads, int64_t firstTick, int64_t tickLimit)
    : input_(from),
      queue_(std::max(kQueuedPerWorker * size_t(std::max(threads, 1)), kQueuedAtLeast), firstTick),
      firstTick_(firstTick),
      tickLimit_(tickLimit) {
  for (int k = 1; k <= threads; ++k) workers_.push_back(std::make_unique<Generator>(input_.input, stops_, view_));
  pool_.reserve(workers_.size());
  for (auto& w : workers_) pool_.emplace_back([this, worker = w.get()] { Draw(*worker); });
}

DrawingPool::~DrawingPool() { Stop(); }

// A deep shuffle on a worker looks at the pool's stop request between
// slices, and gives its try up.
void DrawingPool::Stop() {
  stop_ = true;
  stops_.Request(StopScope::kWhole);
  queue_.Close();
  for (auto& t : pool_)
    if (t.joinable()) t.join();
}

void DrawingPool::Draw(Generator& g) {
  while (!stop_.load(std::memory_order_relaxed)) {
    const int64_t taken = issued_.fetch_add(1);
    if (tickLimit_ > 0 && taken >= tickLimit_) return;
    DrawnTick tick = DrawTick(g, firstTick_ + taken);
    if (tick.failed) {
      queue_.Push(std::move(tick));
      return;
    }
    if (stops_.TickEnded()) return;  // the drawing is over: the tick in hand is dropped
    if (!queue_.Push(std::move(tick))) return;
  }
}

}  // namespace qz
