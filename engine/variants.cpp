// SPDX-License-Identifier: GPL-3.0-or-later
#include "variants.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "chain.h"
#include "file_io.h"
#include "platform.h"
#include "task.h"

namespace qz {

namespace {

// Every number of a line is below 100 (positions and lengths within 48 cards,
// segment numbers within 49 once gaps are collapsed), so each field is exactly
// two digits and every line of one task has the same length.
static_assert(kMaxCards < 100);
constexpr int kFieldWidth = 3;                 // two digits and a blank
constexpr int kRecordWidth = 3 * kFieldWidth;  // segment, start, length

struct Record {
  int32_t segment = 0;
  int32_t start = 0;
  int32_t length = 0;
  bool movable = false;
};

void PutTwoDigits(char* out, int32_t value) {
  out[0] = char('0' + value / 10);
  out[1] = char('0' + value % 10);
}

// The current placement as one line of the file, CR LF included.
class PlacementLine {
 public:
  explicit PlacementLine(const Record* records, int count) : count_(count) {
    text_.resize(size_t(count) * kRecordWidth + 2);
    for (int g = 0; g < count; ++g) {
      char* field = &text_[size_t(g) * kRecordWidth];
      PutTwoDigits(field, records[g].segment);
      PutTwoDigits(field + kFieldWidth + kFieldWidth, records[g].length);
      field[2] = field[kFieldWidth + 2] = field[2 * kFieldWidth + 2] = ' ';
    }
    text_[text_.size() - 2] = '\r';
    text_[text_.size() - 1] = '\n';
  }

  const std::string& Format(const Record* records) {
    for (int g = 0; g < count_; ++g) PutTwoDigits(&text_[size_t(g) * kRecordWidth + kFieldWidth], records[g].start);
    return text_;
  }

 private:
  int count_;
  std::string text_;
};

// Uniform in [0, n) for counts beyond 32 bits too.
uint64_t RandomBelow(Random& random, uint64_t n) {
  if (n <= 0xFFFFFFFFu) return random(uint32_t(n));
  const uint64_t limit = ~uint64_t(0) - (~uint64_t(0) % n);
  for (;;) {
    const uint64_t x = (uint64_t(random.Next()) << 32) | random.Next();
    if (x < limit) return x % n;
  }
}

constexpr char kNotRegular[] = "Not a regular file: the placements of a task are kept in a regular file only";
constexpr char kInUse[] =
    "In use by another run of the calculator in this folder (a window or qzc-batch): it is left as it is";

// Opens the variants file without ever waiting on it: a pipe without a
// partner fails (ENXIO) or opens at once, and anything but a regular file is
// then refused. `file` is kNoFile on failure.
Status OpenRegular(const std::string& path, unsigned mode, sys::FileHandle& file) {
  if (const int code = sys::OpenFile(path, mode | sys::kNoWait, file); code != 0)
    return code == ENXIO ? Status::FailMessage(path, kNotRegular) : Status::Fail(path, code);
  sys::FileInfo info;
  if (sys::InfoOf(file, info) != 0 || info.kind != sys::FileKind::kRegular) {
    (void)sys::CloseFile(file);
    file = sys::kNoFile;
    return Status::FailMessage(path, kNotRegular);
  }
  return Status::Ok();
}

// Opens the file for a new build and locks it. Another program clearing
// placements files that no run holds (a run killed earlier) may take the file
// between its creation and the lock, and holds its lock while it removes it:
// the file is locked and still under its name, or opened again; a lock held
// for longer than such a clearing takes is another run's.
Status OpenLockedUnderItsName(const std::string& path, sys::FileHandle& file) {
  constexpr int kAttempts = 40;
  for (int attempt = 1;; ++attempt) {
    // Where the system can, the file cannot be removed or renamed while the
    // run holds it; elsewhere a run finds it gone at its next pick and stops.
    if (Status opened = OpenRegular(path, sys::kWrite | sys::kCreate | sys::kKeepName, file); !opened) return opened;
    const int code = sys::TryLockExclusive(file);
    sys::FileInfo held, named;
    if (code == 0 && sys::InfoOf(file, held) == 0 && sys::InfoAt(path, named) == 0 && sys::SameFile(held, named))
      return Status::Ok();
    (void)sys::CloseFile(file);
    file = sys::kNoFile;
    if (code != 0 && code != EWOULDBLOCK) return Status::Fail(path, code);
    if (attempt == kAttempts)
      return code == EWOULDBLOCK ? Status::FailMessage(path, kInUse) : Status::Fail(path, ENOENT);
    if (code == EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The file for a new build: regular, locked by this engine, then emptied (never
// before the lock, so a refused build leaves another run's file whole). The
// lock stays on `lock`'s handle; `writer` is a copy to write through.
Status CreateLocked(const std::string& path, VariantsLock& lock, sys::FileHandle& writer) {
  sys::FileHandle file = sys::kNoFile;
  if (Status opened = OpenLockedUnderItsName(path, file); !opened) return opened;
  int code = sys::TruncateFile(file, 0);
  if (code == 0) code = sys::DuplicateFile(file, writer);
  if (code != 0) {
    (void)sys::CloseFile(file);
    return Status::Fail(path, code);
  }
  lock.Hold(file);
  return Status::Ok();
}

// The first placement: every segment packed to the left, the last one at the
// end of the chain when the task ends with a fixed token.
bool FirstPlacement(const TaskTemplate& tt, Record* records, int deckSize) {
  const int m = tt.gapCount;
  int32_t start = 0;
  for (int g = 0; g <= m; ++g) {
    records[g] = {g, start, tt.segmentLength[g], tt.segmentLength[g] != 0 && g != 0};
    start += tt.segmentLength[g];
  }
  const bool endAnchored = tt.segmentLength[m] != 0;
  if (endAnchored) {
    records[m].start = deckSize - records[m].length;
    records[m].movable = false;  // it could never move right of the end anyway
  }
  return endAnchored;
}

// The free cells F that the k movable segments leave, within the cells the
// fixed segments at the ends leave (one segment, without gaps, when M is 0);
// negative when the segments do not fit.
int FreeCells(const Record* records, int m, int deckSize, bool endAnchored) {
  int free = deckSize - records[0].length - (endAnchored && m > 0 ? records[m].length : 0);
  for (int g = 0; g <= m; ++g)
    if (records[g].movable) free -= records[g].length;
  return free;
}

int MovableCount(const Record* records, int m) {
  int k = 0;
  for (int g = 0; g <= m; ++g) k += records[g].movable ? 1 : 0;
  return k;
}

// How many placements the build lists: the k movable segments keep their
// order with any gaps between them, so that the free cells F split into
// k + 1 gaps in C(F + k, k) ways. F + k is at most the 48 cards of the
// largest deck (every movable segment holds a card), so the count is at most
// C(48, 24), about 3.2e13: 64 bits hold it, and a line number times the
// line's length, with room to spare.
int64_t CountPlacements(const Record* records, int m, int deckSize, bool endAnchored) {
  const int free = FreeCells(records, m, deckSize, endAnchored);
  if (free < 0) return 0;
  const int k = MovableCount(records, m);
  int64_t ways = 1;
  for (int i = 1; i <= k; ++i) ways = ways * (free + i) / i;  // C(free + i, i), exact at each step
  return ways;
}

// C(n, r) for n up to the largest deck and one more.
class Binomials {
 public:
  static constexpr int kTop = kMaxCards + 1;
  constexpr Binomials() {
    for (int n = 0; n <= kTop; ++n) {
      c_[n][0] = 1;
      for (int r = 1; r <= n; ++r) c_[n][r] = c_[n - 1][r - 1] + (r < n ? c_[n - 1][r] : 0);
    }
  }
  constexpr int64_t operator()(int n, int r) const { return c_[n][r]; }

 private:
  int64_t c_[kTop + 1][kTop + 1] = {};
};
constexpr Binomials kBinomial;
static_assert(kBinomial(48, 24) == 32247603683100);

// Moves the movable segments of the first placement to those of the
// placement with 0-based `index` in the listing's order. Each movable segment
// stands x cells right of its packed place, x1 <= x2 <= ... <= xk <= F, and
// the listing runs through these rows in ascending order; the rows whose
// first offset is a, the later ones anywhere in a..F, number C(F - a + r, r)
// with r offsets after it. So the index fixes x1 by skipping whole blocks of
// rows, then x2 among the rest, and so on.
void MoveToPlacement(Record* records, int m, int free, int64_t index) {
  int after = MovableCount(records, m);
  int low = 0;
  for (int g = 0; g <= m; ++g) {
    if (!records[g].movable) continue;
    --after;
    int x = low;
    for (int64_t rows = kBinomial(free - x + after, after); index >= rows; rows = kBinomial(free - x + after, after)) {
      index -= rows;
      ++x;
    }
    records[g].start += x;
    low = x;
  }
}

bool CanMoveRight(const Record* records, int j, int m, int deckSize) {
  const Record& r = records[j];
  if (j < m && records[j + 1].length != 0) return r.start + r.length < records[j + 1].start;
  return r.start + r.length <= deckSize - 1;
}

// Lists every placement, from the first in `records`, into `file` (closed
// here), one line each; `v` is then the number of lines written, fewer than
// all when Break stopped the listing. The progress window shows the second
// segment's moves.
Status ListPlacements(const VariantsBuild& b, int m, int n, Record* records, bool endAnchored, sys::FileHandle file,
                      int64_t& v) {
  b.run.SetDoing(Activity::kListing);
  b.view.ProgressStarted(0, n - records[m].start);

  BufferedFileWriter writer(file, b.path);
  PlacementLine line(records, m + 1);
  v = 1;
  b.variants.listed = v;
  int64_t progress = 0;
  bool ok = true;
  int top = m;  // no record above `top` is movable
  // Move the highest movable segment one place right, repacking the
  // segments after it, until none can move.
  for (;;) {
    b.view.WorkProgressed();
    if (b.run.BuildBroken()) break;
    while (top >= 0 && !records[top].movable) --top;
    if (top < 0) break;
    const int j = top;
    if (!CanMoveRight(records, j, m, n)) {
      records[j].movable = false;
      continue;
    }
    if (j == 1) b.view.ProgressMoved(++progress);
    b.variants.listed = ++v;
    const std::string& text = line.Format(records);
    if (!writer.Put(text)) {
      ok = false;
      break;
    }
    ++records[j].start;
    for (int g = j + 1; g <= m; ++g) {
      if (records[g].length == 0 || (g == m && endAnchored)) continue;
      records[g].movable = true;
      records[g].start = records[g - 1].start + records[g - 1].length;
      top = g;
    }
  }
  // The current placement is the last line.
  if (ok) {
    const std::string& text = line.Format(records);
    writer.Put(text);
  }
  Status closed = writer.Close();
  b.view.ProgressFinished();
  return closed;
}

// Draws a placement's number and reads its line from the listed file into
// `startOf`, records 0 to M.
Status ReadPlacement(const VariantsState& vs, const std::string& path, int deckSize, Random& random,
                     const TaskTemplate& tt, int32_t* startOf, int64_t& chosen) {
  const int count = vs.recordCount;
  sys::FileHandle file = sys::kNoFile;
  if (Status opened = OpenRegular(path, sys::kRead, file); !opened) return opened;
  chosen = int64_t(RandomBelow(random, uint64_t(vs.variantCount))) + 1;
  // Every line has the same length: read the chosen one straight from its
  // place, at an offset past 4 GB in a large file.
  char text[(kMaxTokens + 1) * kRecordWidth + 2];
  const auto length = size_t(vs.lineLength);
  const int64_t at = (chosen - 1) * int64_t(vs.lineLength);
  size_t got = 0;
  int readError = 0;
  while (got < length && readError == 0) {
    size_t n = 0;
    readError = sys::ReadAt(file, at + int64_t(got), text + got, length - got, n);
    if (n == 0) break;
    got += n;
  }
  (void)sys::CloseFile(file);
  if (got < length)
    return readError ? Status::Fail(path, readError) : Status::FailMessage(path, "unexpected end of file");

  // Three two-digit numbers per record, each followed by a blank; the records
  // in order, each segment in the deck and clear of the one before. A line
  // that breaks any of this (a file changed under the run) places nothing.
  auto damaged = [&] { return Status::FailMessage(path, "the variants file is damaged"); };
  if (text[length - 2] != '\r' || text[length - 1] != '\n') return damaged();
  int32_t end = 0;
  for (int g = 0; g < count; ++g) {
    int32_t value[3];
    for (int f = 0; f < 3; ++f) {
      const char* field = text + g * kRecordWidth + f * kFieldWidth;
      if (field[0] < '0' || field[0] > '9' || field[1] < '0' || field[1] > '9' || field[2] != ' ') return damaged();
      value[f] = (field[0] - '0') * 10 + (field[1] - '0');
    }
    const int32_t segment = value[0], start = value[1], len = value[2];
    if (segment != g || len != tt.segmentLength[g] || start + len > deckSize) return damaged();
    if (len != 0 && (start < end || (g == 0 && count > 1 && start != 0))) return damaged();
    if (len != 0) end = start + len;
    startOf[g] = start;
  }
  return Status::Ok();
}

}  // namespace

void VariantsLock::Hold(sys::FileHandle file) {
  Release();
  file_ = file;
}

void VariantsLock::Release() {
  if (file_ != sys::kNoFile) (void)sys::CloseFile(file_);
  file_ = sys::kNoFile;
}

Text ZeroPad(int64_t value, int width) {
  Text digits = Decimal(value);
  if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
  return digits;
}

Text CollapseGaps(const Text& stripped) {
  Text out;
  out.reserve(stripped.size());
  bool afterGap = false;
  for (size_t i = 0; i + 1 < stripped.size(); i += 2) {
    const bool gap = stripped[i] == '*' && stripped[i + 1] == '*';
    if (gap && afterGap) continue;
    afterGap = gap;
    out += stripped[i];
    out += stripped[i + 1];
  }
  return out;
}

int FixedTokenCount(const Text& task) {
  const Text tokens = StripBlanks(task);
  int n = 0;
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) n += !(tokens[i] == '*' && tokens[i + 1] == '*');
  return n;
}

Text TooManyFixedTokens(int fixed, int cards) {
  return Decimal(fixed) + " fixed tokens, more than the " + Decimal(cards) + " cards of the deck";
}

int64_t PlacementCount(const TaskTemplate& tt, int deckSize) {
  Record records[kMaxTokens + 1];
  const bool endAnchored = FirstPlacement(tt, records, deckSize);
  return CountPlacements(records, tt.gapCount, deckSize, endAnchored);
}

void PlacementStarts(const TaskTemplate& tt, int deckSize, int64_t number, int32_t* starts) {
  Record records[kMaxTokens + 1];
  const bool endAnchored = FirstPlacement(tt, records, deckSize);
  const int m = tt.gapCount;
  MoveToPlacement(records, m, FreeCells(records, m, deckSize, endAnchored), number - 1);
  for (int g = 0; g <= m; ++g) starts[g] = records[g].start;
}

Status ListVariants(const TaskTemplate& tt, int deckSize, const VariantsBuild& b) {
  const int n = deckSize;
  const int m = tt.gapCount;
  Record records[kMaxTokens + 1];
  const bool endAnchored = FirstPlacement(tt, records, n);

  // The file, emptied, whether it is listed or not: it never shows an earlier
  // task's placements. This engine's lock on the file it built before goes
  // first: the same file is usually built again.
  b.lock.Release();
  sys::FileHandle file = sys::kNoFile;
  if (Status created = CreateLocked(b.path, b.lock, file); !created) return created;
  b.run.Drop(StopScope::kBuild);
  const int64_t total = CountPlacements(records, m, n, endAnchored);
  const int lineLength = (m + 1) * kRecordWidth + 2;
  b.variants.total = total;
  b.variants.listed = 0;

  // A file within the bound is listed, with the progress window and Break;
  // a larger one stays empty, and every placement is computed from its number.
  int64_t v = total;
  const bool listed = total <= b.variants.listingBound / lineLength;
  if (listed) {
    if (Status written = ListPlacements(b, m, n, records, endAnchored, file, v); !written) {
      b.lock.Release();
      return written;
    }
  } else if (const int code = sys::CloseFile(file); code != 0) {
    b.lock.Release();
    return Status::Fail(b.path, code);
  }

  // The placements are ready: their count and where the picks find them.
  b.run.variantsReady = true;
  b.variants.variantCount = v;
  b.variants.recordCount = m + 1;
  b.variants.lineLength = lineLength;
  b.variants.inFile = listed;
  b.variants.label = "Variants : " + Decimal(v);
  b.view.VariantsLabelChanged(b.variants.label);
  return Status::Ok();
}

Status PickPlacement(const VariantsState& vs, const std::string& path, int deckSize, Random& random, TaskTemplate& tt,
                     int64_t& chosen) {
  const int count = vs.recordCount;
  const int64_t placements = PlacementCount(tt, deckSize);
  if (vs.variantCount < 1 || vs.variantCount > placements || count != tt.gapCount + 1 ||
      vs.lineLength != count * kRecordWidth + 2)
    return Status::FailMessage(path, "the variants do not belong to the task");

  int32_t startOf[kMaxTokens + 1];
  if (!vs.inFile) {
    chosen = int64_t(RandomBelow(random, uint64_t(vs.variantCount))) + 1;
    PlacementStarts(tt, deckSize, chosen, startOf);
  } else if (Status read = ReadPlacement(vs, path, deckSize, random, tt, startOf, chosen); !read) {
    return read;
  }
  for (int k = 1; k <= tt.tokenCount; ++k) tt.tokenPosition[k] = startOf[tt.tokenSegment[k]] + tt.tokenOffset[k];
  return Status::Ok();
}

}  // namespace qz
