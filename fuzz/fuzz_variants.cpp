// libFuzzer entry: qz::fuzz::CheckVariants on every input, the variants file
// in a directory of its own that goes when the run ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_checks.h"

namespace {

struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qz-fuzz-variants-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchDir dir;
  static const std::string file = dir.path + "/variants";
  qz::fuzz::AbortOnFailure(qz::fuzz::CheckVariants({reinterpret_cast<const char*>(data), size}, file));
  return 0;
}
