#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak of qzc-batch: a long run on both cores with the pattern search on and
# the threshold clearing off, its memory sampled every two seconds; then both
# logs are checked for whole result blocks, numbered in order, as many as the
# summary counts. Not part of the test command: it takes minutes and writes
# about 2 MB of log a second.
#
#   scripts/soak.sh [minutes]         (default 10)
#
# QZ_BATCH names the program (default build/app/qzc-batch). The run happens in
# a scratch directory under $TMPDIR, removed at the end unless a check failed.
set -euo pipefail
minutes=${1:-10}
if [[ ! $minutes =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: soak.sh [minutes]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
batch=${QZ_BATCH:-$root/build/app/qzc-batch}
if [[ ! -x $batch ]]; then
  echo "soak: no program at $batch (build it, or set QZ_BATCH)" >&2
  exit 2
fi
# Memory may grow this much after the first half minute before the soak fails.
allowed_growth_kb=16384

work=$(mktemp -d "${TMPDIR:-/tmp}/qzc-soak.XXXXXX")
cd "$work"
# Four ranks of two suits held to a static/mobile pattern, four cards fixed:
# the search makes some thousands of results a second, about one in ten of
# them passing the filter.
printf 'rq_sms = 1\r\nsm1 = 1212\r\nsm2 = 2121\r\nrq_rnc = 0\r\nrq_asa = 1\r\nrq_asf = 1\r\n' >qzc.cfg
task='6п 7б 8к 9ч ** '

"$batch" --task "$task" --threads 2 --seconds $((minutes * 60)) 2>stderr.txt &
pid=$!
echo "seconds rss_kb" >rss.txt
peak_kb=0
started=$SECONDS
while kill -0 "$pid" 2>/dev/null; do
  if status=$(cat "/proc/$pid/status" 2>/dev/null); then
    rss=$(awk '/^VmRSS:/ { print $2 }' <<<"$status")
    hwm=$(awk '/^VmHWM:/ { print $2 }' <<<"$status")
    [[ -n $rss ]] && echo "$((SECONDS - started)) $rss" >>rss.txt
    [[ -n $hwm && $hwm -gt $peak_kb ]] && peak_kb=$hwm
  fi
  sleep 2
done
status=0
wait "$pid" || status=$?

failed=0
fail() {
  echo "soak: FAILED: $*" >&2
  failed=1
}
[[ $status -eq 0 ]] || fail "qzc-batch ended with status $status: $(tr '\r' '\n' <stderr.txt | tail -n 1)"

summary=$(tr '\r' '\n' <stderr.txt | grep -E '^qzc-batch: [0-9]+ results' || true)
[[ -n $summary ]] || fail "no summary line"
read -r results filtered tries rate < <(
  sed -E 's/^qzc-batch: ([0-9]+) results, ([0-9]+) filtered, ([0-9]+) tries .* ([0-9]+) tries\/s$/\1 \2 \3 \4/' <<<"$summary"
) || true

# Whole blocks: a head line "N." or "N (a-b-c).", N rising; two to ten lines
# that begin with three blanks, the last the P line; CR LF after every line.
check_log() {
  local log=$1
  [[ -s $log ]] || { echo 0; return; }
  [[ $(tail -c 2 "$log" | od -An -c | tr -d ' ') == '\r\n' ]] || { echo "bad: no CR LF at the end" && return; }
  awk 'BEGIN { RS = "\r\n"; blocks = 0; size = 0; last = -1; bad = "" }
    function close_block() {
      if (blocks > 0 && (size < 2 || size > 10 || previous !~ /^   P/)) bad = bad "block " blocks " ends badly; "
    }
    /^[0-9]/ {
      close_block()
      n = $0 + 0
      if (n <= last) bad = bad "head " n " after " last "; "
      last = n; blocks++; size = 1; previous = $0; next
    }
    /^   / { if (blocks == 0) bad = bad "text before the first head; "; size++; previous = $0; next }
    { bad = bad "stray line " NR "; " }
    END { close_block(); if (bad != "") print "bad: " substr(bad, 1, 300); else print blocks }' "$log"
}
all_blocks=$(check_log results.log)
filtered_blocks=$(check_log resultsf.log)
[[ $all_blocks =~ ^[0-9]+$ ]] || fail "results.log: $all_blocks"
[[ $filtered_blocks =~ ^[0-9]+$ ]] || fail "resultsf.log: $filtered_blocks"
[[ $all_blocks == "${results:-}" ]] || fail "results.log holds $all_blocks blocks, the summary says ${results:-?}"
[[ $filtered_blocks == "${filtered:-}" ]] || fail "resultsf.log holds $filtered_blocks blocks, the summary says ${filtered:-?}"

# Memory: after two seconds, after half a minute, at the end, the peak.
read -r first_kb base_kb last_kb < <(awk 'NR > 1 && !first && $1 >= 2 { first = $2 } NR > 1 && !base && $1 >= 30 { base = $2 }
  NR > 1 { last = $2 } END { if (!first) first = last; if (!base) base = first; print first, base, last }' rss.txt)
growth_kb=$((last_kb - base_kb))
((growth_kb <= allowed_growth_kb)) || fail "memory grew by $growth_kb kB after the first half minute"

log_bytes=$(stat -c %s results.log)
echo "soak: $minutes min, $results results ($filtered filtered), $tries tries, $rate tries/s"
echo "soak: RSS $first_kb kB at 2 s, $base_kb kB at 30 s, $last_kb kB at the end, peak $peak_kb kB; growth after 30 s $growth_kb kB"
echo "soak: results.log $log_bytes bytes, $((results > 0 ? log_bytes / results : 0)) bytes a result; both logs whole"
if ((failed)); then
  echo "soak: the run is kept in $work" >&2
  exit 1
fi
rm -rf "$work"
