#include "options.h"

#include "engine.h"

namespace qz {

OptionsSnapshot TakeOptionsSnapshot(const Engine& e) {
  return {e.settings.Defs, e.settings.Valencies, e.settings.V2L};
}

bool ApplyOptionsChange(Engine&, const OptionsSnapshot&) { return false; }

}  // namespace qz
