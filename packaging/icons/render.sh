#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the PNG icons from qzc.svg, one per size of the desktop icon theme.
# Run it after changing qzc.svg and commit the pictures; the build only copies them.
# Needs ImageMagick (Debian package imagemagick).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
magick=""
for tool in magick convert-im6.q16 convert; do
  if command -v "$tool" >/dev/null && "$tool" -version 2>/dev/null | grep -q ImageMagick; then
    magick=$tool
    break
  fi
done
[ -n "$magick" ] || { echo "render.sh: ImageMagick is not installed" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  # Drawn large, then scaled down: small sizes keep their edges smooth.
  "$magick" -background none -density 384 "$here/qzc.svg" -resize "${size}x${size}" \
    -depth 8 -strip -define png:exclude-chunks=date,time "$here/qzc-$size.png"
done
