// SPDX-License-Identifier: GPL-3.0-or-later
#include "typed_number.h"

#include <limits>
#include <string_view>

namespace qz {

// Parses typed text into a 32-bit integer by trimming spaces, taking one sign and accumulating
// digits in 64 bits; each refusal quotes the text untrimmed.
Text NotAnIntegerMessage(const Text& typed) { return "'" + typed + "' is not a valid integer value"; }

namespace {

Status Refused(const Text& typed) { return Status::Refuse(Cp1251ToUtf8(NotAnIntegerMessage(typed))); }

}  // namespace

Status ParseTypedInteger(const Text& typed, int32_t& value, Overflow overflow) {
  std::string_view s = typed;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  const bool negative = !s.empty() && s.front() == '-';
  // Only one sign is removed, so "--5" meets its second '-' in the digit loop and is refused.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  if (s.empty()) return Refused(typed);
  // The magnitude stops growing once it is past every 32-bit value, so it never overflows.
  constexpr int64_t kBeyond = int64_t(std::numeric_limits<int32_t>::max()) + 2;
  int64_t magnitude = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return Refused(typed);
    // Characters are still checked after growth stops, so "99999999999x" is refused even under
    // kSaturate. The largest step, 2147483648 * 10 + 9, fits in 64 bits.
    if (magnitude < kBeyond) magnitude = magnitude * 10 + (c - '0');
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  const int64_t low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
  if ((signedValue < low || signedValue > high) && overflow == Overflow::kRefuse) return Refused(typed);
  // Clamping alters a value only under kSaturate: "-3000000000" gives -2147483648.
  value = int32_t(signedValue < low ? low : signedValue > high ? high : signedValue);
  return Status::Ok();
}

}  // namespace qz
