#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes every picture of the user guide (docs/*.png) from the program built
# in BUILD_DIR (default: build), on a virtual screen of 1600×1000.
#
#   scripts/shots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j2 --target qzc-window-shots
# English pictures whatever the caller's language.
LANG=C LC_ALL=C xvfb-run -a -s "-screen 0 1600x1000x24" "$build/docs/qzc-window-shots" docs
