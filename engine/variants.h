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
#include "view.h"

namespace qz {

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

// What a build of the placements works on: the variants file and the lock
// on it, the placements' state that the picks read, the run (its activity,
// Break, variantsReady) and the view told of the progress.
struct VariantsBuild {
  const std::string& path;
  VariantsState& variants;
  VariantsLock& lock;
  RunState& run;
  EngineView& view;
};

// Counts the placements of the parsed template `tt` in a deck of `deckSize`
// cards and lists them into the file when it stays within
// variants.listingBound (emptied otherwise). The file must be a regular file
// (a pipe is refused at once, never waited on), and one that another process
// holds locked is refused untouched. A failure is returned for the caller to
// report; on success run.variantsReady is set and the label shows the count.
Status ListVariants(const TaskTemplate& tt, int deckSize, const VariantsBuild& build);
// The pick itself on the parts it reads: the variant drawn from `random` into
// `chosen`, tt.tokenPosition set from the file at `path` (when the placements
// are listed there) or from the number; a failure is returned, tt unchanged.
Status PickPlacement(const VariantsState& vs, const std::string& path, int deckSize, Random& random, TaskTemplate& tt,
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
