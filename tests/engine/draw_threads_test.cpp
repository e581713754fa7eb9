#include "draw_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform.h"

namespace qz {
namespace {

TEST(DrawThreads, ARequestIsKeptWithinTheLimits) {
  const struct {
    int requested, used;
  } cases[] = {{1, 1}, {2, 2}, {7, 7}, {255, 255}, {256, 256}, {257, 256}, {1 << 20, 256}};
  for (const auto& c : cases) EXPECT_EQ(DrawThreadCount(c.requested), c.used) << c.requested;
}

// Nothing asked (0, or a negative number from a careless caller): one per
// CPU the process may use, and at least one where the system does not say.
TEST(DrawThreads, NothingAskedIsOnePerCore) {
  int usable = sys::UsableCpuCount();
  if (usable <= 0) usable = int(std::thread::hardware_concurrency());
  const int cores = std::clamp(usable, kMinDrawThreads, kMaxDrawThreads);
  EXPECT_EQ(DrawThreadCount(0), cores);
  EXPECT_EQ(DrawThreadCount(-5), cores);
  EXPECT_GE(DrawThreadCount(0), 1);
}

}  // namespace
}  // namespace qz
