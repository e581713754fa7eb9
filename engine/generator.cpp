// SPDX-License-Identifier: GPL-3.0-or-later
#include "generator.h"

namespace qz {

// Copies the value behind each reference of the draw input; the member `input` then refers to
// these copies.
DrawInputCopy::DrawInputCopy(const DrawInput& from)
    : settings(from.settings),
      deck(from.deck),
      preparedChain(from.preparedChain),
      taskTemplate(from.taskTemplate),
      variants(from.variants),
      variantsPath(from.variantsPath),
      seed(from.seed) {}

}  // namespace qz
