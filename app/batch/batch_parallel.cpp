// K engines draw ticks on their own threads; one engine files them in the
// order they arrive, so results are numbered, counted, cleared at the
// threshold and logged exactly as a single engine would do it.
#include <memory>
#include <thread>
#include <vector>

#include "batch_engine.h"
#include "filter.h"
#include "tick.h"
#include "tick_queue.h"

namespace qz::batch {

namespace {

constexpr size_t kQueuedPerWorker = 4;
constexpr auto kPollEvery = std::chrono::milliseconds(50);

struct Shared {
  explicit Shared(size_t capacity, int64_t limit) : queue(capacity), tickLimit(limit) {}
  TickQueue queue;
  std::atomic<bool> stop{false};
  std::atomic<int64_t> issued{0};
  int64_t tickLimit;  // 0: no limit
};

// A worker's window interface: a deep shuffle asks it between slices whether
// the run is over, and gives its try up when it is.
class WorkerView : public EngineView {
 public:
  WorkerView(Engine& w, const Shared& shared) : w_(w), shared_(shared) {}
  void DeliverPendingEvents() override {
    if (shared_.stop.load(std::memory_order_relaxed)) w_.run.endTick = true;
  }

 private:
  Engine& w_;
  const Shared& shared_;
};

// The drawing half of ticks on a worker engine until the run is over; the
// rest of each tick is the filing engine's.
void Draw(Engine& w, Shared& shared) {
  while (!shared.stop.load(std::memory_order_relaxed)) {
    if (shared.tickLimit > 0 && shared.issued.fetch_add(1) >= shared.tickLimit) return;
    DrawnTick tick = DrawTickOnWorker(w);
    if (tick.failed) {
      shared.queue.Push(std::move(tick));
      return;
    }
    if (w.run.endTick) return;  // the run is over: the tick in hand is dropped
    if (!shared.queue.Push(std::move(tick))) return;
  }
}

void File(Engine& e, const DrawnTick& tick, StopRules& rules) {
  const TickOutcome outcome = FileTick(e, tick);
  FlushLogs(e);
  rules.Count(outcome);
  DropResultLists(e);
}

}  // namespace

void RunParallel(Engine& e, StopRules& rules, int threads, uint64_t seed) {
  // The placements once, as the first tick would build them.
  if (!ReadyToDraw(e)) {
    rules.Fail("the task's placements could not be built");
    return;
  }
  Shared shared(kQueuedPerWorker * size_t(threads), rules.tickLimit());
  std::vector<std::unique_ptr<WorkerView>> views;  // outlive the engines that call them
  std::vector<std::unique_ptr<Engine>> workers;
  for (int k = 1; k <= threads; ++k) {
    workers.push_back(MakeWorker(e, seed + uint64_t(k)));
    views.push_back(std::make_unique<WorkerView>(*workers.back(), shared));
    workers.back()->SetView(views.back().get());
  }
  std::vector<std::thread> pool;
  pool.reserve(workers.size());
  for (auto& w : workers) pool.emplace_back(Draw, std::ref(*w), std::ref(shared));

  DrawnTick tick;
  while (!rules.Done()) {
    if (!shared.queue.Pop(tick, kPollEvery)) {
      rules.ReportProgress();
      continue;
    }
    if (tick.failed) {
      rules.Fail(Describe(tick.error));
      break;
    }
    File(e, tick, rules);
    rules.ReportProgress();
  }
  // Ticks still in the queue or being drawn are dropped uncounted.
  shared.stop = true;
  shared.queue.Close();
  for (auto& t : pool) t.join();
}

}  // namespace qz::batch
