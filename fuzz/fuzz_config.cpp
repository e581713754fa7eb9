// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: qz::fuzz::CheckConfig on every input.
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::fuzz::AbortOnFailure(qz::fuzz::CheckConfig({reinterpret_cast<const char*>(data), size}));
  return 0;
}
