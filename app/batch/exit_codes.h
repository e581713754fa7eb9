// SPDX-License-Identifier: GPL-3.0-or-later
// The exit statuses of qzc-batch.
#pragma once

namespace qz::batch {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // a file or task error, or the output lost
inline constexpr int kExitBadArguments = 2;
// --variants-only stopped before the count was complete, --import or --merge
// stopped before the end.
inline constexpr int kExitInterrupted = 3;

}  // namespace qz::batch
