// SPDX-License-Identifier: GPL-3.0-or-later
// Filing what a DrawingPool's workers drew (Engine::FileDrawnTicks): the ticks
// taken in the order of their numbers and filed on the engine that numbers the
// results, as a Run in the window and a run of qzc-batch both do it. Called on
// whatever thread owns that engine; it waits only on the pool's queue.
#pragma once

#include <chrono>

#include "tick.h"

namespace qz {

struct FilingLimits {
  // How long to wait for the first tick when none is queued; once one has
  // been filed, only ticks queued already are taken.
  std::chrono::milliseconds wait{0};
  // Filing stops once this long has passed, so that the caller's own work
  // (the window's events, the progress line) comes in between.
  std::chrono::milliseconds stretch{0};
};

struct FiledTicks {
  TickOutcome total;    // over the ticks filed; ran: at least one was
  bool failed = false;  // a worker could not pick a placement: filing stopped there
  Error error;          // why, for the caller to report
};

}  // namespace qz
