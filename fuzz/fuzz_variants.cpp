// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: qz::fuzz::CheckVariants on every input. The variants file
// is one of this process's own in the temporary directory, removed after
// every input: libFuzzer may end the process without running destructors.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_checks.h"
#include "platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("qz-fuzz-variants." + std::to_string(qz::sys::ProcessId()))).string();
  const std::string failure = qz::fuzz::CheckVariants({reinterpret_cast<const char*>(data), size}, file);
  std::remove(file.c_str());
  qz::fuzz::AbortOnFailure(failure);
  return 0;
}
