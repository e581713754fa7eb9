#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times every query of the user guide's "Asking questions" on results
# databases made by the guide's own commands: one run of RESULTS results
# (default 1.8 million), and the same number in PARTS parts of one seed's
# tick ranges (default 36) merged into one file. Each query runs three times
# in the sqlite3 shell; the slowest time is printed.
# Usage: bench/guide_queries.sh QZC-BATCH [FOLDER]
#   FOLDER keeps the databases for another run of the script (made when
#   missing); RESULTS, PARTS and JOBS (parts run at once) come from the
#   environment.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 QZC-BATCH [FOLDER]" >&2; exit 2; }
exe=$(realpath "$1")
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"
results=${RESULTS:-1800000}
parts=${PARTS:-36}
jobs=${JOBS:-4}

printf '6п 7п ** \r\n' | iconv -f UTF-8 -t WINDOWS-1251 >task.qzt
# The settings of a fresh start, without the logs.
[ -f qzc.cfg ] || printf 'rq_asa = 0\r\nrq_asf = 0\r\n' >qzc.cfg

if [ ! -f one.db ]; then
  echo "one run of $results results..." >&2
  "$exe" --task-file task.qzt --threads "$jobs" --seed 2024 --results "$results" --db one.db -q
fi

if [ ! -f all.db ]; then
  # The ticks that make about `results` results, from a sample of the seed.
  "$exe" --task-file task.qzt --threads 1 --seed 7 --ticks 4000 --db sample.db -q
  per=$(sqlite3 sample.db "SELECT CAST(ticks AS REAL) / results FROM runs")
  ticks=$(awk -v r="$results" -v p="$per" -v n="$parts" 'BEGIN { printf "%d", r * p / n + 1 }')
  echo "$parts parts of $ticks ticks..." >&2
  seq 0 "$ticks" $((ticks * (parts - 1))) |
    xargs -P "$jobs" -I{} "$exe" --task-file task.qzt --threads 1 --seed 2024 \
      --first-tick {} --ticks "$ticks" --db part-{}.db -q
  "$exe" --merge part-*.db --db all.db >/dev/null
  rm -f part-*.db sample.db
fi

queries=(
  "SELECT id, started, task, results, filtered FROM runs"
  "SELECT r.run_id, r.number, r.chain FROM results r JOIN hexagrams x ON x.result_id = r.id WHERE r.lf <= 3 AND x.suit = 'п' AND x.h = 31"
  "SELECT number, chain FROM results WHERE lf <= 3 AND h_1 = 31"
  "SELECT lf, count(*) FROM results WHERE filtered = 1 GROUP BY lf"
  "SELECT number, chain FROM results WHERE rejected_by = 4"
  "SELECT length(group_concat(block, '')) FROM (SELECT block FROM results WHERE lf = 2 ORDER BY run_id, id)"
  "SELECT length(settings) FROM runs WHERE id = 3"
)

TIMEFORMAT=%R
for db in one.db all.db; do
  echo "$db: $(sqlite3 "$db" "SELECT count(*) FROM results") results in $(sqlite3 "$db" "SELECT count(*) FROM runs") runs"
  for q in "${queries[@]}"; do
    worst=0
    for _ in 1 2 3; do
      t=$( { time sqlite3 "$db" "$q" >/dev/null; } 2>&1)
      worst=$(awk -v a="$worst" -v b="$t" 'BEGIN { print (b > a ? b : a) }')
    done
    printf '  %6.3f s  %s\n' "$worst" "${q:0:90}"
  done
done
