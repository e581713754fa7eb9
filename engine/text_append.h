// Appending numbers to texts without a temporary string: the result lines are
// composed for every converged chain, so they reuse their buffers.
#pragma once

#include <charconv>
#include <cstdint>

#include "text.h"

namespace qz {

inline void AppendDecimal(Text& out, int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

}  // namespace qz
