#include "options.h"

#include <cstring>

#include "engine.h"
#include "notation.h"

namespace qz {

OptionsSnapshot TakeOptionsSnapshot(const Engine& e) { return {e.settings.Defs, e.settings.Valencies, e.settings.V2L}; }

// The pattern and the hex balance were chosen for the old ranks and lines.
// The search in the pattern goes too: left on over an empty pattern it would
// count every converged chain and write none.
static void ClearSmFilter(Settings& s) {
  std::memset(s.sm, 0, sizeof s.sm);
  s.rq_sm = 0;
  s.rq_sms = 0;
  s.rq_hb = 0;
  std::memset(s.hb, 0, sizeof s.hb);
}

bool ApplyOptionsChange(Engine& e, const OptionsSnapshot& before) {
  if (e.settings.Defs == before.Defs && e.settings.Valencies == before.Valencies &&
      SameLineAssignment(e.settings.V2L, before.V2L))
    return false;

  ClearSmFilter(e.settings);
  CompactSmPattern(e);
  CheckLineAssignment(e);
  e.run.variantsReady = false;
  BuildCardGrid(e, false);
  if (e.settings.Valencies.size() != before.Valencies.size()) ClearTask(e);
  // SetTaskText rebuilds preparedChain from the new DeckText even when the text
  // converts to itself ("** "): the old chain holds the old deck's letters.
  SetTaskText(e, ConvertTaskText(e, e.task));
  UpdateTaskCaption(e);
  return true;
}

}  // namespace qz
