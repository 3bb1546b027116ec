#!/usr/bin/env bash
# The plot-file step of a whole run: `trellis` replaying a session of 20 data
# files of 1000 points (symbols and a cubic spline per set, free form, both
# axes as suggested, no preview) into its plot file. Prints the median wall
# time of RUNS runs of the process, beside plotutils writing its metafile
# (spline, then graph -T meta) from the same data when plotutils is here.
# With PROFILE=1 it also runs trellis once under callgrind and prints the
# functions with the most instructions of their own.
#
#   bench/session_profile.sh [BUILD_DIR]   (default: build-bench; RUNS=21)
# The build dir must hold trellis and drivers/LETTER-EGA.DRV. Figures vary
# from run to run; compare within one run only.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${RUNS:-21}
trellis="$build/trellis"
[ -x "$trellis" ] || { echo "session_profile: no $trellis; build the trellis target" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$build/drivers/LETTER-EGA.DRV" TRELLIS.DRV

# Set NN: x from 0 to 10, a wave with a small deterministic ripple.
for i in $(seq -f %02g 1 20); do
  awk -v n=1000 -v s="$i" 'BEGIN { for (k = 0; k < n; k++) { x = 10 * k / (n - 1);
    printf "%.5f %.5f\n", x, sin(x + s / 3) + s / 10 + ((k * 7919) % 13 - 6) / 200 } }' > "a$i.dat"
done

# Plot file OUT, graph type 1, titles, 20 sets without legend; each set:
# file, free form, x before y, method 4 (symbols and a spline), no
# smoothing, default symbol and interval; both axes as suggested; no
# preview, no change, no other plot file.
{
  printf '%s\n' OUT 1 "Benchmark" "" X Y 20 N
  for i in $(seq -f %02g 1 20); do printf '%s\n' "a$i.dat" F Y 4 N "" ""; done
  for _ in $(seq 14); do echo; done
  printf '%s\n' N N N
} > TRELLIS.AUT

"$trellis" > first.log 2>&1 || { cat first.log >&2; echo "session_profile: trellis failed" >&2; exit 1; }
[ -s OUT.PLT ] || { echo "session_profile: no plot file written" >&2; exit 1; }

median_ms() {  # command...: median wall time of $runs runs, in ms
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{ a[NR] = $1 } END { printf "%.2f", a[int((NR + 1) / 2)] / 1e6 }'
}

printf '%s cores; %s runs each; median wall time\n' "$(nproc)" "$runs"
printf '%-28s %10s  (%s bytes)\n' "trellis (plot file)" "$(median_ms "$trellis") ms" \
  "$(stat -c %s OUT.PLT)"
printf '%-28s %10s\n' "process start (/bin/true)" "$(median_ms /bin/true) ms"

if command -v graph > /dev/null 2>&1 && command -v spline > /dev/null 2>&1; then
  plotutils() {
    local args=()
    for i in $(seq -f %02g 1 20); do
      spline -n 200 "a$i.dat" > "a$i.spl"
      args+=(-m 0 -S "$(( (10#$i % 5) + 1 ))" 0.01 "a$i.dat" -m 1 -S 0 "a$i.spl")
    done
    graph -T meta "${args[@]}" > plotutils.meta
  }
  printf '%-28s %10s\n' "plotutils (spline, -T meta)" "$(median_ms plotutils) ms"
fi

if [ "${PROFILE:-0}" = 1 ] && command -v valgrind > /dev/null 2>&1; then
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$trellis" > /dev/null 2>&1
  callgrind_annotate callgrind.out 2> /dev/null | sed -n '/^Ir/,$p' | sed -n 1,25p | cut -c1-150
fi
echo "Figures vary from run to run; compare within one run only."
