#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formatting and static checks: clang-format in check mode on every C++ file
# of the tree, clang-tidy (the checks of .clang-tidy) on engine/, store/, app/
# and windows/ with warnings as errors. Needs a configured build directory for
# its compile commands (default: build-test); QZ_JOBS sets how many units it
# checks at once (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format-14 --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files formatted"
# clang cannot read GCC's precompiled headers: clang-tidy reads a copy of the
# compile commands without them, each unit with its own includes alone (as
# the clang build compiles them).
tidy=$build/clang-tidy
mkdir -p "$tidy"
python3 - "$build/compile_commands.json" "$tidy/compile_commands.json" <<'PY'
import json, re, sys
commands = json.load(open(sys.argv[1]))
for c in commands:
    c["command"] = re.sub(r" -Winvalid-pch| -include \S*cmake_pch\.hxx", "", c["command"])
json.dump(commands, open(sys.argv[2], "w"), indent=1)
PY
mapfile -t checked < <(git ls-files 'engine/*.cpp' 'store/*.cpp' 'app/*.cpp' 'windows/*.cpp')
run-clang-tidy-14 -p "$tidy" -quiet -j "${QZ_JOBS:-$(nproc)}" "${checked[@]/#/$root/}" >"$tidy/clang-tidy.log" 2>&1 ||
  { grep -E "(warning|error):" "$tidy/clang-tidy.log" | sort -u; exit 1; }
echo "clang-tidy: ${#checked[@]} files of engine/, store/, app/ and windows/ checked"

# Every source file names its licence in its first lines; a manual page that
# only names another (".so"), which must be its one line, is left out.
unmarked=()
while IFS= read -r file; do
  [ "$(wc -l <"$file")" -le 1 ] && grep -q '^\.so ' "$file" && continue
  head -n 3 "$file" | grep -q "SPDX-License-Identifier: GPL-3.0-or-later" || unmarked+=("$file")
done < <(git ls-files '*.cpp' '*.h' '*.h.in' '*.sh' '*.py' '*.cmake' '*CMakeLists.txt' '*.1' '.ci/run')
if [ ${#unmarked[@]} -gt 0 ]; then
  printf 'no SPDX-License-Identifier line: %s\n' "${unmarked[@]}" >&2
  exit 1
fi
echo "SPDX lines: every source file names its licence"
