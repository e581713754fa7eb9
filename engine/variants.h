// SPDX-License-Identifier: GPL-3.0-or-later
// The placements of the task's segments: counted, listed into the file
// "variants" while that file stays small, and picked by their number.
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"
#include "random.h"
#include "run_state.h"
#include "status.h"
#include "text.h"

namespace qz {

struct Engine;
struct TaskTemplate;

// The largest placements file a build lists: 32 MiB, some 330,000 lines of
// a task with ten gaps, written in a few hundredths of a second. A task with
// more placements starts drawing at once, its file left empty.
inline constexpr int64_t kListingBound = int64_t(32) << 20;
// A bound that lists every task (--variants-only, whose file is its purpose).
inline constexpr int64_t kListEverything = INT64_MAX;

struct VariantsState {
  int64_t variantCount = 0;
  int64_t chosenVariant = 0;
  int recordCount = 0;  // M + 1
  int lineLength = 0;   // bytes per line, CR LF included
  Text label;           // "Variants : V", empty when the task changed
  // The file's size, in bytes, up to which a build lists the placements.
  int64_t listingBound = kListingBound;
  // The placements are the lines of the listed file, and a pick reads its
  // line from there; otherwise the file is empty and a pick computes it.
  bool inFile = false;
  // Placements a build has written so far: its progress, which the window
  // reads while the build runs on its worker.
  Shared<int64_t> listed{0};
  // Placements the build in progress (or the last) lists in all, counted
  // before the listing starts.
  Shared<int64_t> total{0};
};

// An advisory lock (flock, LockFileEx) on the variants file, taken by the build and held
// for as long as the engine draws from the file: another process building into
// the same file (the window and qzc-batch in one folder) is refused instead of
// overwriting it under a Run. Released by the next build and with the engine.
class VariantsLock {
 public:
  VariantsLock() = default;
  VariantsLock(const VariantsLock&) = delete;
  VariantsLock& operator=(const VariantsLock&) = delete;
  ~VariantsLock() { Release(); }

  bool held() const { return file_ != sys::kNoFile; }
  void Hold(sys::FileHandle file);
  void Release();

 private:
  sys::FileHandle file_ = sys::kNoFile;
};

Text ZeroPad(int64_t value, int width);

// Counts the placements of the current task (e.task), lists them into the
// variants file when it stays within variants.listingBound (emptied
// otherwise), and picks one. Two gap tokens in a row count as one gap. A task with
// more fixed tokens than the deck has cards is refused (a refusal that names
// no file). Failures are returned for the caller to report; variantsReady is
// then false and the template must not be drawn.
// The file must be a regular file (a pipe is refused at once, never waited
// on), and one that another process holds locked is refused untouched.
IoStatus BuildVariants(Engine& e);
// The task or the deck changed: the placements must be built again, and the
// label that counted the old ones is emptied for every view.
void MarkVariantsStale(Engine& e);
// Picks a variant at random, Random(V) + 1, and sets
// TaskTemplate.tokenPosition: from the file (seeking to its line) when it was
// listed, else from the number. A failure is returned and clears variantsReady.
IoStatus PickVariant(Engine& e);
// The pick itself on the parts it reads: the variant drawn from `random` into
// `chosen`, tt.tokenPosition set from the file at `path` (when the placements
// are listed there) or from the number; a failure is returned, tt unchanged.
IoStatus PickPlacement(const VariantsState& vs, const std::string& path, int deckSize, Random& random, TaskTemplate& tt,
                       int64_t& chosen);

// The number of placements of a parsed task (gaps collapsed) in a deck of
// `deckSize` cards, C(F + s, s); 0 when its segments do not fit.
int64_t PlacementCount(const TaskTemplate& tt, int deckSize);
// The starts of records 0 to M of placement `number`, 1 to PlacementCount,
// as line `number` of the full listing holds them.
void PlacementStarts(const TaskTemplate& tt, int deckSize, int64_t number, int32_t* starts);

// The stripped task with every run of gap tokens cut to one; a trailing odd
// character is dropped.
Text CollapseGaps(const Text& stripped);
// The fixed tokens of a task text (every whole token but the gap "**"), as
// the build counts them.
int FixedTokenCount(const Text& task);
// "40 fixed tokens, more than the 36 cards of the deck": why a build, or the
// task check, refuses such a task.
Text TooManyFixedTokens(int fixed, int cards);

}  // namespace qz
