// SPDX-License-Identifier: GPL-3.0-or-later
// How a Run is driven: what a caller that ticks the Run itself asks of each
// tick (Engine::DriveTick).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "tick.h"
#include "tick_filing.h"

namespace qz {

// How a caller that ticks the Run itself, one tick after another, wants it
// driven (the window's timer ticks with the defaults).
struct RunDrive {
  // A threaded Run's filing of drawn ticks, each call: how long it waits for
  // the first, how long it goes on.
  FilingLimits filing{std::chrono::milliseconds(5), std::chrono::milliseconds(20)};
  // With drawThreads > 1: no more ticks than this are drawn in all (0: the
  // seed's ticks).
  int64_t tickLimit = 0;
  // With drawThreads > 1: asked before each drawn tick is filed; false ends
  // the call there, the tick left for a later one.
  std::function<bool()> goOn;
  // Told of every tick filed whole, as it is filed, before the call ends: a
  // tick cut short by a stop is not told of (its outcome says `cut`).
  std::function<void(const TickOutcome&)> filed;
};

}  // namespace qz
