#include "draw_threads.h"

#include <algorithm>
#include <thread>

namespace qz {

int DrawThreadCount(int requested) {
  // hardware_concurrency may not know, and says 0.
  if (requested <= 0) requested = int(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(requested, kMinDrawThreads, kMaxDrawThreads);
}

}  // namespace qz
