// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_tail.h"

#include <algorithm>
#include <cerrno>

#include "platform.h"
#include "result_text.h"

namespace qz {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kIndent = "   ";

// The weights and fold line, the last line of every block:
// "   P2(s,d,c,h) = {0.67, 0.67, 1.00, 0.67};   F(12)=3:12:...   ".
bool EndsBlock(std::string_view line) {
  return line.substr(0, 4) == "   P" && line.find(") = {") != std::string_view::npos &&
         line.find("};   F(") != std::string_view::npos;
}

// Whether `text` follows `pattern` as far as it goes (all of it when `whole`),
// where '9' in the pattern stands for one or more digits.
bool FollowsPattern(std::string_view text, std::string_view pattern, bool whole) {
  size_t t = 0;
  for (const char p : pattern) {
    if (t == text.size()) return !whole;
    if (p != '9') {
      if (text[t++] != p) return false;
      continue;
    }
    if (text[t] < '0' || text[t] > '9') return false;
    while (t < text.size() && text[t] >= '0' && text[t] <= '9') ++t;
  }
  return t == text.size();
}

// A head line ("12." or "12 (3-5-7)."), or the beginning of one.
bool HeadShape(std::string_view line, bool whole) {
  return FollowsPattern(line, "9.", whole) || FollowsPattern(line, "9 (9-9-9).", whole);
}

// Whether the text is the beginning of a block: a head line, then at most a
// block's lines that each begin with the indent; the last one may be
// unfinished, down to a lone CR of its line end.
bool IsBlockStart(std::string_view tail) {
  for (int lineNo = 0; lineNo < ResultText::kMaxLines; ++lineNo) {
    const size_t end = tail.find(kLineEnd);
    const bool complete = end != std::string_view::npos;
    std::string_view line = complete ? tail.substr(0, end) : tail;
    if (!complete && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    if (lineNo == 0) {
      if (!HeadShape(line, complete)) return false;
    } else if (line.substr(0, kIndent.size()) != kIndent.substr(0, std::min(line.size(), kIndent.size()))) {
      return false;
    }
    if (!complete) return true;
    tail.remove_prefix(end + kLineEnd.size());
    if (tail.empty()) return true;
  }
  return false;
}

}  // namespace

size_t WholeBlocksEnd(std::string_view text) {
  // The line ends, from the last one back, until one closes a weights line.
  size_t from = std::string_view::npos;
  for (;;) {
    const size_t crlf = text.rfind(kLineEnd, from);
    if (crlf == std::string_view::npos) return 0;
    const size_t before = crlf == 0 ? std::string_view::npos : text.rfind(kLineEnd, crlf - 1);
    const size_t start = before == std::string_view::npos ? 0 : before + kLineEnd.size();
    if (EndsBlock(text.substr(start, crlf - start))) return crlf + kLineEnd.size();
    if (before == std::string_view::npos) return 0;
    from = before;
  }
}

CutTail FindCutTail(std::string_view text) {
  const size_t at = WholeBlocksEnd(text);
  if (at == text.size() || !IsBlockStart(text.substr(at))) return {};
  return {at, text.size() - at};
}

CutTail FindFileCutTail(sys::FileHandle file, size_t size) {
  const size_t window = std::min(size, kLogTailWindow);
  const size_t offset = size - window;
  std::string bytes(window, '\0');
  for (size_t got = 0; got < window;) {
    size_t n = 0;
    if (sys::ReadAt(file, int64_t(offset + got), bytes.data() + got, window - got, n) != 0 || n == 0) return {};
    got += n;
  }
  std::string_view text = bytes;
  size_t skipped = 0;
  if (offset > 0) {
    // From the first line that starts inside the window.
    const size_t first = text.find(kLineEnd);
    if (first == std::string_view::npos) return {};
    skipped = first + kLineEnd.size();
    text.remove_prefix(skipped);
  }
  const CutTail cut = FindCutTail(text);
  // Without a whole block in so many bytes, the file is no log of blocks.
  if (!cut || (offset > 0 && cut.at == 0)) return {};
  return {offset + skipped + cut.at, cut.size};
}

std::string DescribeLogMend(const LogMend& mend) {
  return mend.path + " ended with a block cut short (" + std::to_string(mend.bytes) +
         " bytes, from a run stopped while writing it): they were moved to " + mend.cutPath +
         ", and the log goes on after its last whole block";
}

std::string DescribeCutTail(const std::string& path, const CutTail& cut) {
  return path + " ends with a block cut short (" + std::to_string(cut.size) +
         " bytes after its last whole block); only its whole blocks are read";
}

}  // namespace qz
