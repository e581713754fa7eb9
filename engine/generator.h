// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing generator: what a draw reads, its own random stream and its own
// scratch chains. The engine draws through one of its own; each drawing
// thread of a Run through one over a copy of the engine's draw input.
#pragma once

#include <cstdint>
#include <string>

#include "chain.h"
#include "random.h"
#include "run_state.h"
#include "settings.h"
#include "task.h"
#include "variants.h"
#include "view.h"

namespace qz {

// Everything a draw reads, by reference: the settings and the deck, the
// prepared chain, the task's template (with the placement picked for the
// run), the placements built and where their file is, and the run's seed.
struct DrawInput {
  const Settings& settings;
  const DeckInfo& deck;
  const Chain& preparedChain;
  const TaskTemplate& taskTemplate;
  const VariantsState& variants;
  const std::string& variantsPath;
  const uint64_t& seed;
};

// A copy of a draw input that the drawing threads share, unchanged while
// they draw.
struct DrawInputCopy {
  explicit DrawInputCopy(const DrawInput& from);
  DrawInputCopy(const DrawInputCopy&) = delete;
  DrawInputCopy& operator=(const DrawInputCopy&) = delete;

  Settings settings;
  DeckInfo deck;
  Chain preparedChain;
  TaskTemplate taskTemplate;
  VariantsState variants;
  std::string variantsPath;
  uint64_t seed;
  DrawInput input{settings, deck, preparedChain, taskTemplate, variants, variantsPath, seed};
};

struct Generator {
  // `stops` and `view` are its owner's: a deep shuffle looks at the tick's
  // end between its slices, and tells the view of its progress meanwhile.
  Generator(const DrawInput& in, const RunState& ownerStops, EngineView* const& ownerView)
      : input(in), stops(ownerStops), view(ownerView), placed(in.taskTemplate) {}
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  const DrawInput& input;
  const RunState& stops;
  EngineView* const& view;

  Random random;
  Chain tried;  // the chain of the last try, the tick's converged one at its end
  Chain fold;   // tried folded, as the last try left it
  // The task's template with the placement the tick draws: the input's, or
  // for "Many" the one the tick picked (the variant chosenVariant).
  TaskTemplate placed;
  int64_t chosenVariant = 0;
  // Every shuffle made as its exchanges, however deep: the tests' reference
  // for the ordering drawn directly from DirectShuffleDepth on.
  bool literalShuffle = false;

  // Whether the last try's fold left exactly two cards.
  bool Converged() const { return fold.last == 1; }
};

}  // namespace qz
