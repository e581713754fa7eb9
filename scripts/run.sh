#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the calculator's window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_TESTS=OFF -DQZ_BENCH=OFF >/dev/null
cmake --build "$root/build"
if [ -x "$root/build/app/qzc" ]; then
  exec "$root/build/app/qzc" "$@"
else
  exec "$root/build/app/qzc-batch" "$@"
fi
