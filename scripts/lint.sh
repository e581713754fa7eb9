#!/usr/bin/env bash
# Formatting and static checks: clang-format in check mode on every C++ file
# of the tree, clang-tidy (the checks of .clang-tidy) on engine/, store/ and app/ with
# warnings as errors. Needs a configured build directory for its compile
# commands (default: build-test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format-14 --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"
mapfile -t checked < <(git ls-files 'engine/*.cpp' 'store/*.cpp' 'app/*.cpp')
run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" "${checked[@]/#/$root/}" >"$build/clang-tidy.log" 2>&1 ||
  { grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u; exit 1; }
echo "clang-tidy: ${#checked[@]} files of engine/, store/ and app/ checked"
