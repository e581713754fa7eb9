#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the main
# build (warnings as errors), formatting and clang-tidy checks, the tests and
# a smoke run of the benchmarks, the user guide's examples run as printed, the
# Debian package checked by lintian and appstreamcli; the fuzz targets
# replaying their corpora;
# then the tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
# last the Windows build and its tests under Wine (QZ_WINDOWS_STAGE=0 leaves
# it out).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen
stage() { echo "== $1 ($SECONDS s)"; }

stage "main build"
# Optimised as a release is, without debug information, which would take a
# third of the compile time; the sanitizer build has it.
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
cmake --build "$root/build-test" -j "$jobs"
stage "formatting and clang-tidy"
bash "$root/scripts/lint.sh" "$root/build-test"
stage "tests"
(cd "$root/build-test" && ctest --output-on-failure -j "$jobs")
"$root/build-test/bench/qz-bench" --benchmark_min_time=0.01 --benchmark_filter='-Memory' >/dev/null
"$root/build-test/bench/qz-window-bench" >/dev/null 2>&1
echo "benchmarks: smoke run passed"

stage "user guide examples"
# Every command block of the guide run as printed, in order, in a fresh
# folder, with the programs of the main build; the guide's markers bound the
# long ones. 31 s measured on the shared 15-core machine.
python3 "$root/scripts/guide_check.py" --bin "$root/build-test/app"

stage "Debian package"
# The package of the main build (CPack strips it), checked as a distribution
# would: lintian with its pedantic tags, failing on any error or warning, and
# the AppStream metadata it installs: 9 s measured (shared 15-core machine).
rm -f "$root"/build-test/qzc_*.deb
(cd "$root/build-test" && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build-test/qzc_*.deb)
lintian --pedantic --fail-on error,warning "$deb"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/*.metainfo.xml
version=$(dpkg-deb -f "$deb" Version)
zcat "$unpacked/usr/share/doc/qzc/changelog.gz" | head -1 | grep -q "^qzc ($version)" ||
  { echo "the changelog's last entry is not version $version" >&2; exit 1; }
rm -rf "$unpacked"
echo "package: $(basename "$deb") passes lintian and appstreamcli"

stage "fuzz targets"
# Built with clang and libFuzzer; each replays its corpus once, in a scratch
# directory so that nothing it writes lands in the tree.
CXX=clang++-14 cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_FUZZ=ON \
  -DQZ_GUI=OFF -DQZ_TESTS=OFF -DQZ_BENCH=OFF -DQZ_WERROR=ON >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs"
scratch=$(mktemp -d)
for corpus in "$root"/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  (cd "$scratch" && "$root/build-fuzz/fuzz/$target" -runs=0 "$corpus" >"$scratch/$target.log" 2>&1) ||
    { cat "$scratch/$target.log"; exit 1; }
  echo "$target: $(ls "$corpus" | wc -l) corpus inputs replayed"
done
rm -rf "$scratch"

stage "sanitizers"
# Line tables only (-g1): enough for the sanitizers' reports, and quicker.
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON -DQZ_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
stage "tests under the sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The monkey test's full 20,000 actions ran in the main pass; a share of them
# under the sanitizers keeps this pass within minutes.
export QZ_MONKEY_ACTIONS=1500
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS QZ_MONKEY_ACTIONS

if [ "${QZ_WINDOWS_STAGE:-1}" != 0 ]; then
  stage "Windows build under Wine"
  bash "$root/scripts/windows.sh" "$root/build-test"
fi
stage "done"
