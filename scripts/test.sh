#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the main
# build (warnings as errors) with a smoke run of the benchmarks, then the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen

echo "== main build"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j "$jobs"
(cd "$root/build-test" && ctest --output-on-failure -j "$jobs")
"$root/build-test/bench/qz-bench" --benchmark_min_time=0.01 --benchmark_filter='-Memory' >/dev/null
echo "benchmarks: smoke run passed"

echo "== sanitizers"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON -DQZ_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The monkey test's full 20,000 actions ran in the main pass; a share of them
# under the sanitizers keeps this pass within minutes.
export QZ_MONKEY_ACTIONS=1500
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
