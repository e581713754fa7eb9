// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_import.h"

#include <cctype>
#include <vector>

#include "engine.h"
#include "filter.h"
#include "result_block.h"

namespace qz::store {

namespace {

// The lines of `content`, ended by LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  // A final LF adds no empty line after it, while an empty line in the middle is kept: "a\n\nb\n"
  // gives "a", "" and "b". The views point into `content`, which CutOff and the cut offset rely
  // on.
  while (!content.empty()) {
    const size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return lines;
}

// The cast keeps windows-1251 letters from reaching isdigit as negative values, which it does not
// accept.
bool IsHeadLine(std::string_view line) { return !line.empty() && std::isdigit(uint8_t(line[0])); }

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Whether `block` is the last one and the file ends inside it, without a
// whole last line: a program killed while writing it.
bool CutOff(std::string_view content, std::span<const std::string_view> block) {
  const std::string_view last = block.back();
  // `last` must be a view into `content` for this subtraction to hold. A CR that SplitLines took
  // off lies at `end`, so the search passes over it to the LF.
  const size_t end = size_t(last.data() - content.data()) + last.size();
  return content.find('\n', end) == std::string_view::npos;
}

// Why `head` heads no result block, or empty.
std::string NoHeadLine(std::string_view head) {
  // Asked before the digit test, which would also refuse such a line but with a less telling
  // reason.
  if (head.starts_with("\xEF\xBB\xBF"))
    return "the line begins with a byte order mark (EF BB BF): the file is not in windows-1251 as the logs are";
  if (!IsHeadLine(head)) return "no head line: the block does not begin with the number of its result";
  return {};
}

// Why `expected` (the analysis) and `read` (the file) differ, or empty.
std::string Difference(const ResultText& expected, std::span<const std::string_view> read) {
  for (size_t k = 0; k < read.size() || k < size_t(expected.count); ++k) {
    if (k >= size_t(expected.count)) return "line " + std::to_string(k + 1) + " is not in the analysis of the chain";
    if (k >= read.size())
      return "line " + std::to_string(k + 1) + " of the analysis is missing: " + Cp1251ToUtf8(expected.lines[k]);
    if (expected.lines[k] != read[k])
      return "line " + std::to_string(k + 1) +
             " differs from the analysis of the chain: " + Cp1251ToUtf8(expected.lines[k]);
  }
  return {};
}

}  // namespace

Status ImportLog(Engine& e, ResultsStore& store, std::string_view content, ImportReport& report,
                 const std::function<void(int64_t, const std::string&, const std::string&)>& skipped,
                 const std::atomic<bool>* interrupt) {
  const std::vector<std::string_view> lines = SplitLines(content);
  size_t k = 0;
  ResultRecord record;  // one for the whole log: its lines keep their buffers
  while (k < lines.size()) {
    if (IsBlank(lines[k])) {
      ++k;  // between blocks
      continue;
    }
    // Asked after blank lines are passed over, so an interrupt that comes after the last block
    // does not mark the import as interrupted.
    if (interrupt && interrupt->load()) {
      report.interrupted = true;
      break;
    }
    // A block: its first line, and the indented lines after it.
    const size_t begin = k++;
    while (k < lines.size() && lines[k].starts_with(' ') && !IsBlank(lines[k])) ++k;
    // Holds at least the first line, so block[0] and block.back() are valid. An unindented line
    // starts a new block even with no blank line before it.
    const std::span<const std::string_view> block(lines.data() + begin, k - begin);
    ++report.blocks;
    auto skip = [&](const std::string& why) {
      ++report.skipped;
      if (skipped) skipped(report.blocks, Cp1251ToUtf8(block[0]), why);
    };
    if (CutOff(content, block)) {
      // With 100 bytes of content and a head line at byte 80, the offset is 80 and the cut part 20
      // bytes.
      report.cutOffset = block[0].data() - content.data();
      report.cutBytes = int64_t(content.size()) - report.cutOffset;
      skip("cut off: the file ends inside this block (" + std::to_string(report.cutBytes) + " bytes from offset " +
           std::to_string(report.cutOffset) + " are not a whole block)");
      continue;
    }
    if (const std::string why = NoHeadLine(block[0]); !why.empty()) {
      skip(why);
      continue;
    }
    ReadBlock read;
    if (!ReadResultBlock(e.settings, e.deck, block, read)) {
      skip("no result block under these settings (a card not in the deck, or twice)");
      continue;
    }
    // Folds a copy, as the block is written from read.chain below.
    if (Chain folded = read.chain; !FoldChain(folded)) {
      skip("the chain does not fold down to two cards");
      continue;
    }
    WriteResultBlock(e.settings, e.deck, read, record);
    if (const std::string why = Difference(record.text, block); !why.empty()) {
      skip(why);
      continue;
    }
    // A result the filter rejects is stored all the same, with its verdict; it is just not counted
    // in `filtered`.
    const uint8_t rejected = RejectingConditions(e.settings, e.deck, record);
    const FiledResult filed{record, block, rejected == 0, rejected, e.settings, e.deck, e.task, e.run};
    store.ResultFiled(filed);
    // A store failure ends the import without the commit below, and the failed result is not
    // counted as stored.
    if (!store.status()) return store.status();
    ++report.stored;
    if (rejected == 0) ++report.filtered;
  }
  return store.Commit();
}

}  // namespace qz::store
