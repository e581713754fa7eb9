// SPDX-License-Identifier: GPL-3.0-or-later
// What start-up of an engine in its working directory meets (Engine::StartUp);
// the window, qzc-batch and the tests share it. The engine returns what went
// wrong; the caller reports it.
#pragma once

#include "config.h"
#include "status.h"

namespace qz {

// Whether start-up creates the logs: the window creates both at once, so that
// they are there to be opened; qzc-batch writes only the logs a run names.
enum class StartLogs { kCreate, kLeave };

// What start-up met, for the caller to report in this order: the logs that
// could not be created, then the reading of the configuration (its `message`,
// then its `io`); `backup` is the name SaveSettings keeps an unread file under.
struct StartUpOutcome : ConfigOutcome {
  Failures logFailures;
  // The reading of the extra lines, when they were read: each line was
  // checked alone before, so a message or a refusal here is a fault of that
  // check, for the caller to report as the lines' own.
  ConfigOutcome extra;
};

}  // namespace qz
