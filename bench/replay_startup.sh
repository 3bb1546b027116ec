#!/bin/sh
# Startup time and peak memory of a replayed run: the demo session replayed
# from TRELLIS.AUT, RUNS times, by one build of trellis or by two side by
# side (an earlier build first), as ratios of the second to the first.
#
#   bench/replay_startup.sh [EARLIER_TRELLIS] TRELLIS
#
# RUNS (default 200) sets the number of runs; DRIVERS the folder of the
# built drivers (default build/release/drivers). Needs GNU time (package time).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-200}
if [ $# -eq 0 ] || [ $# -gt 2 ]; then
  echo "usage: $0 [EARLIER_TRELLIS] TRELLIS" >&2
  exit 2
fi
drivers=${DRIVERS:-$root/build/release/drivers}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cp "$root"/examples/demo/*.DAT "$root"/examples/demo/TRELLIS.AUT "$work"/
cp "$drivers"/LETTER-EGA.DRV "$work"/TRELLIS.DRV

# Mean milliseconds of a run and peak resident kilobytes of one run.
measure() {
  program=$(readlink -f "$1")
  (cd "$work" && "$program" >/dev/null 2>&1) || { echo "$1: the replay failed" >&2; exit 1; }
  start=$(date +%s%N)
  i=0
  while [ "$i" -lt "$runs" ]; do
    (cd "$work" && "$program" >/dev/null 2>&1)
    i=$((i + 1))
  done
  end=$(date +%s%N)
  rss=$(cd "$work" && /usr/bin/time -f %M "$program" 2>&1 >/dev/null | tail -1)
  awk -v ns=$((end - start)) -v n="$runs" -v rss="$rss" \
    'BEGIN { printf "%.3f %d\n", ns / n / 1e6, rss }'
}

first=$(measure "$1")
echo "$1: $(echo "$first" | awk '{ printf "%.3f ms a run, peak RSS %d KB", $1, $2 }')"
if [ $# -eq 2 ]; then
  second=$(measure "$2")
  echo "$2: $(echo "$second" | awk '{ printf "%.3f ms a run, peak RSS %d KB", $1, $2 }')"
  echo "$first $second" |
    awk '{ printf "ratio (second / first): time %.3f, peak RSS %.3f\n", $3 / $1, $4 / $2 }'
fi
