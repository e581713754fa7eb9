#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine, the results database, qzc-batch and their tests for 64-bit
# Windows with Debian's MinGW-w64 cross compiler, in build-windows/, and runs
# the tests under Wine; one of them compares qzc-batch.exe with the Linux
# qzc-batch on seeded one-thread runs (logs and database rows).
# Usage: scripts/windows.sh [LINUX-BUILD-DIR]
# Compiled with -O2 and no debug information, which would take a third of the
# compile time and slow every link; QZ_WINDOWS_FLAGS="-O2 -g -DNDEBUG" has it.
# The Linux qzc-batch is taken from LINUX-BUILD-DIR (by default build-test/ or
# build/ when one holds it), or else built alone in build-windows/linux/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-windows
jobs=$(nproc)
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
stage() { echo "windows: $1 ($SECONDS s)"; }

# The cross compiler, Wine, and what makes SQLite's amalgamation from
# Debian's source package (dpkg-source unpacks it, tclsh writes sqlite3.c).
bash "$root/scripts/deps.sh"
packages=(g++-mingw-w64-x86-64-posix wine64 googletest dpkg-dev tcl make)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
mkdir -p "$out"

# SQLite's public-domain amalgamation, made once per build folder from the
# source of the Debian package the Linux build links (apt checks its hashes
# against the archive's signed index).
sqlite=$out/sqlite
if [ ! -s "$sqlite/sqlite3.c" ]; then
  stage "making SQLite's amalgamation from Debian's source package"
  if ! apt-cache showsrc sqlite3 2>/dev/null | grep -q '^Package: sqlite3'; then
    # deb-src lines for Debian's own archive, as the binary lines have them.
    "${sudo[@]}" tee /etc/apt/sources.list.d/qzc-deb-src.sources >/dev/null <<'EOF'
# Debian's source packages, for the SQLite amalgamation of the Windows build.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${sudo[@]}" apt-get update -q
  fi
  rm -rf "$out/sqlite-src"
  mkdir -p "$out/sqlite-src/make"
  (cd "$out/sqlite-src" && apt-get source -q sqlite3 >apt-source.log 2>&1) ||
    { cat "$out/sqlite-src/apt-source.log"; exit 1; }
  src=$(find "$out/sqlite-src" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*')
  (cd "$out/sqlite-src/make" && "$src/configure" --disable-tcl >configure.log 2>&1 &&
   make -j "$jobs" sqlite3.c >make.log 2>&1) ||
    { tail -20 "$out/sqlite-src/make/"*.log; exit 1; }
  mkdir -p "$sqlite"
  cp "$out/sqlite-src/make/sqlite3.c" "$out/sqlite-src/make/sqlite3.h" "$sqlite/"
  echo "SQLite $(basename "$src") from $(ls "$out"/sqlite-src/*.dsc | xargs -n1 basename)" >"$sqlite/SOURCE"
  rm -rf "$out/sqlite-src"
fi
cat "$sqlite/SOURCE"

# The Wine prefix, inside the build folder; its first start takes a while.
# A persistent server keeps the hundreds of short test runs quick.
wine=/usr/lib/wine/wine64
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  stage "making the Wine prefix"
  "$wine" wineboot --init >"$out/wineboot.log" 2>&1 || { cat "$out/wineboot.log"; exit 1; }
fi
/usr/lib/wine/wineserver -p || true  # fails when one already serves this prefix
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program; started here, they do not
# eat into the time a test's first run is given.
"$wine" cmd.exe /c exit

# ccache, where the machine has it, keeps a second cross build quick.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The Linux qzc-batch the Windows one is compared with.
linux=${1:-}
if [ -z "$linux" ]; then
  for dir in "$root/build-test" "$root/build"; do
    if [ -x "$dir/app/qzc-batch" ]; then linux=$dir; break; fi
  done
fi
if [ -z "$linux" ] || [ ! -x "$linux/app/qzc-batch" ]; then
  stage "building the Linux qzc-batch"
  linux=$out/linux
  cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_GUI=OFF -DQZ_TESTS=OFF \
    -DQZ_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$linux" -j "$jobs" --target qzc-batch
fi

stage "cross build"
cmake -S "$root" -B "$out" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_WERROR=ON -DQZ_GUI=OFF -DQZ_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="${QZ_WINDOWS_FLAGS:--O2 -DNDEBUG}" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="${QZ_WINDOWS_FLAGS:--O2 -DNDEBUG}" \
  -DQZ_SQLITE_SOURCE_DIR="$sqlite" -DQZ_LINUX_BATCH="$linux/app/qzc-batch" >/dev/null
cmake --build "$out" -j "$jobs"

stage "tests under Wine"
(cd "$out" && ctest --output-on-failure -j "$jobs")
stage "done"
