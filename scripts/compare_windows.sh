#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares qzc-batch built for Windows, started through LAUNCHER (Wine), with
# the Linux qzc-batch: the logs and settings of seeded one-thread runs
# (scripts/compare_batch.sh), then the rows such a run stores with --db, the
# runs table without what names the machine, the time or the run's random
# identity.
# Usage: scripts/compare_windows.sh LINUX-qzc-batch LAUNCHER qzc-batch.exe [TICKS]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 LINUX-qzc-batch LAUNCHER qzc-batch.exe [TICKS]" >&2; exit 2; }
linux=$(realpath "$1")
launcher=$(realpath "$2")
exe=$(realpath "$3")
ticks=${4:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Windows program as a command compare_batch.sh can start like a Linux one.
windows=$work/qzc-batch-windows
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$launcher" "$exe" >"$windows"
chmod +x "$windows"
bash "$here/compare_batch.sh" "$linux" "$windows" "$ticks"

# The rows of a table in a form that shows every difference (quoted values,
# blobs as hex, reals with all their digits), in the order they were stored.
rows() {
  local columns
  columns=$(sqlite3 "$1" "SELECT group_concat(name, ', ') FROM pragma_table_info('$2')
                          WHERE name NOT IN ('started', 'ended', 'host', 'uid', 'path')")
  sqlite3 -batch "$1" ".mode quote" "SELECT $columns FROM $2 ORDER BY id"
}

failed=0
for mode in One Many; do
  task='** '
  [ $mode = Many ] && task='6п ** 7ч ** '
  for side in linux windows; do
    dir=$work/db-$mode-$side
    mkdir -p "$dir"
    printf 'rq_asa = 1\r\nRV = %s\r\n' "$mode" >"$dir/qzc.cfg"
    program=$linux
    [ $side = windows ] && program=$windows
    (cd "$dir" && "$program" --threads 1 --seed 11 --ticks "$ticks" --task "$task" --db results.db -q)
  done
  for table in runs results; do
    rows "$work/db-$mode-linux/results.db" $table >"$work/$table-linux.txt"
    rows "$work/db-$mode-windows/results.db" $table >"$work/$table-windows.txt"
    count=$(wc -l <"$work/$table-linux.txt")
    if [ "$count" -gt 0 ] && cmp -s "$work/$table-linux.txt" "$work/$table-windows.txt"; then
      echo "RV=$mode --db: $table, $count rows: same"
    else
      failed=$((failed + 1))
      echo "DIFFERENT --db $table rows (RV=$mode, $count on Linux):" >&2
      diff "$work/$table-linux.txt" "$work/$table-windows.txt" | head -20 >&2 || true
    fi
  done
done
echo "compare_windows: database rows: $failed tables different"
[ $failed -eq 0 ]
