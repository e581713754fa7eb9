// SPDX-License-Identifier: GPL-3.0-or-later
#include "tick_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>

namespace qz {
namespace {

using namespace std::chrono_literals;

DrawnTick Numbered(int64_t k) {
  DrawnTick tick;
  tick.number = k;
  return tick;
}

// A tick within the window is taken at once, wherever the window lies, up to
// the last tick of a seed: the window's end is past 2^63 - 1 there.
TEST(TickQueue, TakesTicksWithinTheWindowUpToTheLastTick) {
  constexpr int64_t kLast = kTicksPerSeed - 1;
  const struct {
    int64_t first;
    size_t capacity;
  } cases[] = {{0, 8}, {1000, 512}, {kLast - 511, 512}, {kLast - 7, 512}, {kLast, 4}};
  for (const auto& c : cases) {
    TickQueue queue(c.capacity, c.first);
    const int64_t far = c.first + int64_t(std::min<uint64_t>(c.capacity - 1, uint64_t(kLast - c.first)));
    // The far tick first: it waits for nothing, the window holds it.
    auto pushed = std::async(std::launch::async, [&] { return queue.Push(Numbered(far)); });
    const bool taken = pushed.wait_for(60s) == std::future_status::ready;
    queue.Close();  // releases a push that waits, so that a failure ends
    EXPECT_TRUE(taken) << "first " << c.first << ": tick " << far << " waits";
    EXPECT_TRUE(pushed.get()) << c.first;
  }
}

// A tick past the window waits until the ticks before it are filed.
TEST(TickQueue, ATickPastTheWindowWaitsForTheFiling) {
  constexpr int64_t first = kTicksPerSeed - 3;
  TickQueue queue(2, first);
  ASSERT_TRUE(queue.Push(Numbered(first)));
  auto pushed = std::async(std::launch::async, [&] { return queue.Push(Numbered(first + 2)); });
  EXPECT_EQ(pushed.wait_for(100ms), std::future_status::timeout);
  DrawnTick tick;
  ASSERT_TRUE(queue.Pop(tick, 0ms));
  EXPECT_EQ(tick.number, first);
  ASSERT_EQ(pushed.wait_for(60s), std::future_status::ready);
  EXPECT_TRUE(pushed.get());
  ASSERT_TRUE(queue.Push(Numbered(first + 1)));
  ASSERT_TRUE(queue.Pop(tick, 60s));
  EXPECT_EQ(tick.number, first + 1);
  ASSERT_TRUE(queue.Pop(tick, 60s));
  EXPECT_EQ(tick.number, first + 2);
}

}  // namespace
}  // namespace qz
