#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the calculator from the desktop menu. The program keeps its settings,
# logs and saved files in its working directory, so a menu start gives it a
# folder of its own under the user's data directory instead of the home folder
# (or whatever directory the menu happens to start programs in).
dir_base=${XDG_DATA_HOME:-}
case $dir_base in
  /*) ;;                                   # the data directory must be absolute
  *) dir_base=${HOME:?HOME is not set}/.local/share ;;
esac
dir=$dir_base/qzc
if ! mkdir -p -- "$dir" || ! cd -- "$dir"; then
  echo "qzc-desktop: cannot use the folder $dir" >&2
  exit 1
fi
# The calculator installed beside this script, else the one on the PATH.
here=$(dirname -- "$0")
if [ -x "$here/qzc" ]; then
  exec "$here/qzc" "$@"
fi
exec qzc "$@"
