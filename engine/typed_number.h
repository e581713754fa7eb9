// SPDX-License-Identifier: GPL-3.0-or-later
// Whole numbers as a user types them in a dialog's field or writes them in
// the configuration file: one rule for both, and one message when it fails.
#pragma once

#include <cstdint>

#include "status.h"
#include "text.h"

namespace qz {

// What a number too large for 32 bits becomes: refused, or the nearest 32-bit
// value (for a setter that clamps anyway, where any larger number means the same).
enum class Overflow { kRefuse, kSaturate };

// Blanks (spaces) around the number are ignored; then an optional sign and at
// least one decimal digit, nothing else. Anything else is refused with
// "'typed' is not a valid integer value" (in UTF-8, as every status message),
// and `value` is left as it was.
Status ParseTypedInteger(const Text& typed, int32_t& value, Overflow overflow = Overflow::kRefuse);

// The message ParseTypedInteger refuses with, in windows-1251 like the text typed.
Text NotAnIntegerMessage(const Text& typed);

}  // namespace qz
