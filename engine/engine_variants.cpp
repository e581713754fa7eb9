// SPDX-License-Identifier: GPL-3.0-or-later
// The task's placements built, marked stale and picked on the engine.
#include "engine.h"
#include "task.h"
#include "variants.h"

namespace qz {

Status Engine::BuildVariants() {
  // A build inside a tick leaves the tick drawing when it ends, however it ends.
  struct DoingRestore {
    RunState& run;
    Activity doing;
    ~DoingRestore() { run.SetDoing(doing); }
  } restore{run, run.doing()};

  // A text without one whole token (a stray character) counts as empty too:
  // the template would otherwise be left as the previous task made it.
  const Text tokens = CollapseGaps(StripBlanks(task));
  if (tokens.empty()) return Status::Ok();

  // The task parsed before the file is created, so that a refused task writes nothing.
  ParseTaskTemplate(tokens, taskTemplate);
  run.variantsReady = false;
  const int n = deck.deckSize;
  if (taskTemplate.tokenCount > n) {
    const Text message = "The task holds " + TooManyFixedTokens(taskTemplate.tokenCount, n) + ": no chain can fit it.";
    return Status::Refuse(message);
  }
  if (Status listed = ListVariants(taskTemplate, n, {paths.variants, variants, variantsLock, run, *view}); !listed)
    return listed;
  return PickVariant();
}

void Engine::MarkVariantsStale() {
  run.variantsReady = false;
  variants.label.clear();
  view->VariantsLabelChanged(variants.label);
}

Status Engine::PickVariant() {
  Status picked = PickPlacement(variants, paths.variants, deck.deckSize, random, taskTemplate, variants.chosenVariant);
  if (!picked) run.variantsReady = false;
  return picked;
}

}  // namespace qz
