#!/usr/bin/env bash
# The window saves' figures, before and after a change, each in fresh processes in turn:
#   bench/interleave-saves.sh BEFORE_BINARY BENCH OLD_DATA NEW_DATA RUNS LOG
# run in build-bench, e.g. interleave-saves.sh ./palmor-docs-bench-before BM_WindowSaveGrn125
# bench-data bench-data-new 5 saves.log. Each round: the build before on the old year (/2), its raw
# equivalent there (/3), the build of bin/ on the new year, its raw equivalent there; a line per
# process with the load.
set -u
before=$1 bench=$2 old=$3 new=$4 runs=$5 log=$6
one() {
  local line
  line=$(nice "$1" --data="$2" --benchmark_filter="^$bench/$3/" 2>/dev/null | grep "^BM")
  echo "$(date +%T) load=$(cut -d' ' -f1 /proc/loadavg) $4 $2 $line" >> "$log"
}
for _ in $(seq 1 "$runs"); do
  one "$before" "$old" 2 before
  one bin/palmor-docs-bench "$old" 3 before
  one bin/palmor-docs-bench "$new" 2 after
  one bin/palmor-docs-bench "$new" 3 after
done
