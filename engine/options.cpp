#include "options.h"

#include <cstring>

#include "engine.h"
#include "notation.h"

namespace qz {

OptionsSnapshot TakeOptionsSnapshot(const Engine& e) { return {e.settings.notationName, e.settings.rankLetters, e.settings.lineAssignment}; }

// The pattern and the hex balance were chosen for the old ranks and lines.
// The search in the pattern goes too: left on over an empty pattern it would
// count every converged chain and write none.
static void ClearSmFilter(Settings& s) {
  std::memset(s.smPattern, 0, sizeof s.smPattern);
  s.smFilterOn = 0;
  s.patternSearchOn = 0;
  s.hexBalanceFilterOn = 0;
  std::memset(s.hexBalanceLines, 0, sizeof s.hexBalanceLines);
}

bool ApplyOptionsChange(Engine& e, const OptionsSnapshot& before) {
  if (e.settings.notationName == before.notationName && e.settings.rankLetters == before.rankLetters &&
      SameLineAssignment(e.settings.lineAssignment, before.lineAssignment))
    return false;

  ClearSmFilter(e.settings);
  CompactSmPattern(e);
  CheckLineAssignment(e);
  e.run.variantsReady = false;
  BuildCardGrid(e, false);
  if (e.settings.rankLetters.size() != before.rankLetters.size()) ClearTask(e);
  // SetTaskText rebuilds preparedChain from the new DeckText even when the text
  // converts to itself ("** "): the old chain holds the old deck's letters.
  SetTaskText(e, ConvertTaskText(e, e.task));
  UpdateTaskCaption(e);
  return true;
}

}  // namespace qz
