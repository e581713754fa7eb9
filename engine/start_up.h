// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shut-down of an engine in its working directory, as the
// program does them; the window, qzc-batch and the tests share them. The
// engine returns what went wrong; the caller reports it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config.h"
#include "status.h"

namespace qz {

struct Engine;

// Whether start-up creates the logs: the window creates both at once, so that
// they are there to be opened; qzc-batch writes only the logs a run names.
enum class StartLogs { kCreate, kLeave };

// What start-up met, for the caller to report in this order: the logs that
// could not be created, then the reading of the configuration (its `message`,
// then its `io`); `backup` is the name SaveSettings keeps an unread file under.
struct StartUpOutcome : ConfigOutcome {
  std::vector<Error> logFailures;
  // The reading of the extra lines, when they were read: each line was
  // checked alone before, so a message or a refusal here is a fault of that
  // check, for the caller to report as the lines' own.
  ConfigOutcome extra;
};

// Start-up on an engine that has its defaults: the logs of `paths` created
// when missing, the configuration paths.config read, the SM pattern compacted,
// the card grid built, and the filter settings brought in line as creating the
// filter dialog does. Settings a file that was not read would hold keep their
// defaults. `extraLines` (ConfigurationSettingLine) are read after a file that
// was read, as if they ended it.
StartUpOutcome StartUp(Engine& e, StartLogs logs = StartLogs::kCreate, std::string_view extraLines = {});

// The settings written to paths.config at close, an unread file first kept as
// `keepAs` (ConfigOutcome::backup). On a failure the caller may try again or
// close without saving.
IoStatus SaveSettings(const Engine& e, const std::string& keepAs);

// Closing: a Run still on stopped with its logs closed, the variants file
// removed, the card grid freed. Returns the logs that failed to close.
std::vector<Error> ShutDown(Engine& e);

}  // namespace qz
