#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares two qzc-batch programs on seeded one-thread runs: for each setting
# (Ru and En notation, 20/36/48 cards, the pattern search on and off, RV One
# and Many) and seed, both run in fresh directories holding the same qzc.cfg;
# results.log and resultsf.log must be byte-identical, and so must the
# settings --write-config writes (which must also read back to themselves).
# Usage: scripts/compare_batch.sh OLD-qzc-batch NEW-qzc-batch [TICKS]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD NEW [TICKS]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
ticks=${3:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|qzc.cfg lines (\n between them)|task for RV One|task for RV Many
decks=(
  'ru36||** |6п ** 7ч ** '
  'en36|Defs = En\nValencies = 6789XJQKA|** |6s ** 7h ** '
  'en20|Defs = En\nValencies = XJQKA|** |Xs ** Jh ** '
  'en48|Defs = En\nValencies = 3456789XJQKA|** |3s ** 7h ** '
)
searches=('off|' 'on|rq_sms = 1\nsm1 = 1')
modes=('One' 'Many')

# Writes the configuration lines, CR LF ended, with the logs switched on.
config() { printf '%b' "$1\nrq_asa = 1\n" | sed '/^$/d; s/$/\r/' >"$2/qzc.cfg"; }

# A fresh directory $work/NAME-SIDE holding the configuration $cfg, in $dir,
# and the program of that side ("old" or "new") in $exe.
fresh() {
  dir="$work/$1-$2"
  mkdir -p "$dir"
  config "$cfg" "$dir"
  exe=$old
  [ "$2" = new ] && exe=$new
  return 0
}

runs=0 failed=0 seed=0
for deck in "${decks[@]}"; do
  IFS='|' read -r name lines oneTask manyTask <<<"$deck"
  for search in "${searches[@]}"; do
    IFS='|' read -r searchName searchLines <<<"$search"
    for mode in "${modes[@]}"; do
      cfg="$lines\n$searchLines\nRV = $mode"
      task=$oneTask
      [ "$mode" = Many ] && task=$manyTask
      for repeat in 1 2; do
        seed=$((seed + 1))
        label="$name search=$searchName RV=$mode seed=$seed"
        for side in old new; do
          fresh "$seed" "$side"
          (cd "$dir" && "$exe" --threads 1 --seed "$seed" --ticks "$ticks" --task "$task" -q >out.txt 2>err.txt;
           echo $? >status.txt)
        done
        runs=$((runs + 1))
        same=yes
        for f in results.log resultsf.log status.txt out.txt; do
          if ! cmp -s "$work/$seed-old/$f" "$work/$seed-new/$f" 2>/dev/null; then
            [ -e "$work/$seed-old/$f" ] || [ -e "$work/$seed-new/$f" ] || continue
            same=no
            echo "DIFFERENT $f: $label" >&2
          fi
        done
        [ -s "$work/$seed-new/results.log" ] || { same=no; echo "EMPTY results.log: $label" >&2; }
        [ $same = yes ] || failed=$((failed + 1))
        echo "$label: results.log $(wc -c <"$work/$seed-new/results.log") bytes," \
             "resultsf.log $(wc -c <"$work/$seed-new/resultsf.log" 2>/dev/null || echo 0) bytes: $same"
      done
      # The settings as the run would use them, written by both, and read back.
      for side in old new; do
        fresh "cfg-$seed" "$side"
        (cd "$dir" && "$exe" --write-config out.cfg && "$exe" --config out.cfg --write-config again.cfg)
      done
      runs=$((runs + 1))
      if cmp -s "$work/cfg-$seed-old/out.cfg" "$work/cfg-$seed-new/out.cfg" &&
         cmp -s "$work/cfg-$seed-new/out.cfg" "$work/cfg-$seed-new/again.cfg" &&
         cmp -s "$work/cfg-$seed-old/again.cfg" "$work/cfg-$seed-new/again.cfg"; then
        echo "$name search=$searchName RV=$mode --write-config: same"
      else
        failed=$((failed + 1))
        echo "DIFFERENT --write-config: $name search=$searchName RV=$mode" >&2
      fi
    done
  done
done
echo "compare_batch: $runs comparisons, $failed different"
[ $failed -eq 0 ]
