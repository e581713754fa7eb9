// The placements of the task's segments, kept in the file "variants".
#pragma once

#include <cstdint>

#include "io.h"
#include "text.h"

namespace qz {

struct Engine;

struct VariantsState {
  int64_t variantCount = 0;
  int64_t chosenVariant = 0;
  int recordCount = 0;   // M + 1
  int lineLength = 0;    // bytes per line, CR LF included
  Text label;            // "Variants : V", empty when the task changed
};

Text ZeroPad(int64_t value, int width);
IoStatus BuildVariants(Engine& e);
IoStatus PickVariant(Engine& e);

}  // namespace qz
