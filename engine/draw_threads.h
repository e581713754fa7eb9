// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads draw a Run's ticks: decided here for the window and
// qzc-batch alike.
#pragma once

namespace qz {

// The numbers a user may ask for.
inline constexpr int kMinDrawThreads = 1;
inline constexpr int kMaxDrawThreads = 256;

// The threads a Run uses when `requested` are asked for: 0 (nothing asked),
// one per CPU the process may run on; otherwise the request, kept within the limits.
int DrawThreadCount(int requested);

}  // namespace qz
