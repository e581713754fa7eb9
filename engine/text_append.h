// SPDX-License-Identifier: GPL-3.0-or-later
// Composing the result lines without temporaries: they are written for every
// converged chain, into buffers that keep their capacity from one result to
// the next. A line is sized for its longest form first, written through a
// pointer, then cut to what was written.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text.h"

namespace qz {

inline void AppendDecimal(Text& out, int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

inline char* Put(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// At most 20 characters.
inline char* PutDecimal(char* p, int64_t value) { return std::to_chars(p, p + 20, value).ptr; }

// Grows `out` by `room` characters and returns where they start.
inline char* Reserve(Text& out, size_t room) {
  const size_t start = out.size();
  out.resize(start + room);
  return out.data() + start;
}

// Cuts `out` after the character before `end`.
inline void Finish(Text& out, const char* end) { out.resize(size_t(end - out.data())); }

}  // namespace qz
