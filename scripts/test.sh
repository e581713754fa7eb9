#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test: the main
# build (warnings as errors), formatting and clang-tidy checks, the tests (once
# more as a user who is not root, when root runs it) and a smoke run of the
# benchmarks, the user guide's examples run as printed, the Debian package
# checked by lintian and appstreamcli; the fuzz targets replaying their
# corpora; then the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and those without windows under
# ThreadSanitizer; last the Windows build and its tests under Wine
# (QZ_WINDOWS_STAGE=0 leaves it out).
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
# The tests once more as a user who is not root, when root runs this script:
# the tests of permissions (a directory or a database the program may not
# write) skip for root, whom no file mode stops. All but the installation
# test, which installs into root's build tree, and the include check, whose
# Python interpreter may be one of root's own.
# The tree must be reachable by that user (a clone into a folder of mode 0700,
# as mktemp -d makes, is not): where it is not, the stage says so and is left
# out.
if [ "$(id -u)" -eq 0 ]; then
  stage "tests as the user nobody"
  if runuser -u nobody -- test -r "$root/CMakeLists.txt" -a -x "$root/build-test/tests/config_test"; then
    scratch=$(mktemp -d)
    chmod 0777 "$scratch"
    # The test results and the window tests' homes are written by the tests.
    owned=("$root/build-test/Testing" "$root/build-test/tests/home")
    chown -R nobody "${owned[@]}"
    passed=0
    (cd "$root/build-test" && runuser -u nobody -- env HOME="$scratch" TMPDIR="$scratch" \
      ctest --output-on-failure -j "$jobs" -LE packaging -E '^include_circles') || passed=$?
    chown -R "$(id -u):$(id -g)" "${owned[@]}"
    rm -rf "$scratch"
    [ "$passed" -eq 0 ] || exit "$passed"
  else
    echo "left out: the user nobody cannot read $root (make its folders readable, mode 0755, to run it)"
  fi
fi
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

stage "ThreadSanitizer build"
# The engine, the store and the batch runner draw, write and checkpoint on
# threads of their own; the windows' tests are left out (the Qt libraries are
# not built for ThreadSanitizer). Optimised a little, with line tables only,
# for a short build and pass.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQZ_TSAN=ON -DQZ_GUI=OFF -DQZ_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$root/build-tsan" -j "$jobs"
stage "tests under ThreadSanitizer"
# Three tests of volume (a disk filled, 48 MB logged, the size of a stored
# result) are left out: they take two fifths of the pass and run the
# writer and the checkpointer as the shorter store tests do.
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j "$jobs" \
  -L 'engine|batch' -E '^ResultsDatabase\.(FullDiskEndsTheRunWithOneMessage|CheckpointsFollowTheRunAndBoundTheLog)$|^ResultsSchema\.AStoredResultTakesLittleMoreThanItsLogBlock$')

if [ "${QZ_WINDOWS_STAGE:-1}" != 0 ]; then
  stage "Windows build under Wine"
  bash "$root/scripts/windows.sh" "$root/build-test"
fi
stage "done"
