// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw_threads.h"

#include <algorithm>
#include <thread>

#include "platform.h"

namespace qz {

int DrawThreadCount(int requested) {
  // The CPUs the process may use (its affinity, a CPU quota), not all the
  // machine has; hardware_concurrency when the system cannot say, which may
  // not know either, and says 0.
  if (requested <= 0) requested = sys::UsableCpuCount();
  if (requested <= 0) requested = int(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(requested, kMinDrawThreads, kMaxDrawThreads);
}

}  // namespace qz
