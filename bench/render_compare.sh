#!/usr/bin/env bash
# Renders the benchmark picture (a frame and 20 data sets of 1000 points,
# every point a plot symbol) with trellis-plot to PNG at 150 dpi and to SVG,
# and, in the same run, gnuplot drawing the same 20,000 points with symbols
# from the same data files to pngcairo and svg. Prints the median wall time
# of each and the ratio trellis-plot / gnuplot (below 1: trellis-plot is
# faster).
#
#   bench/render_compare.sh [BUILD_DIR]     (default: build-bench; RUNS=7)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/bench_setup.sh"
build=$(realpath -m "${1:-$root/build-bench}")
runs=${RUNS:-7}

bench_build "$build" -DTRELLIS_BENCH=ON -- trellis-plot render_bench_input

bench_workdir
"$build/tools/trellis-plot/render_bench_input" "$work"
plot_tool="$build/tools/trellis-plot/trellis-plot"
cd "$work"

# gnuplot: the same page (8.5 x 11 in: 1275 x 1650 pixels at 150 dpi, 612 x
# 792 points), the same ranges, and one point type per data set.
for format in png svg; do
  {
    if [ "$format" = png ]; then
      echo "set terminal pngcairo size 1275,1650 background rgb 'white'"
    else
      echo "set terminal svg size 612,792 background rgb 'white'"
    fi
    echo "set output 'gnuplot.$format'"
    echo "set xrange [0:10]"
    echo "set yrange [-2.2:2.2]"
    echo "unset key"
    echo "plot for [i=1:20] sprintf('set%02d.dat', i) using 1:2 with points pt (i % 11) + 1 ps 0.5 lc rgb 'black'"
  } >"gnuplot_$format.gp"
done

# Median wall time of a command over $runs runs, in milliseconds.
median_ms() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

# Alternate the two programs so that a slow moment of the machine hits both.
declare -A result
for format in png svg; do
  result[trellis_$format]=$(median_ms "$plot_tool" bench.plt -d BENCH.DRV --dpi 150 -o "trellis.$format")
  result[gnuplot_$format]=$(median_ms gnuplot "gnuplot_$format.gp")
done
result[trellis_both]=$(median_ms "$plot_tool" bench.plt -d BENCH.DRV -o both.png -o both.svg)

# The outputs must exist, or the times mean nothing.
for f in trellis.png trellis.svg gnuplot.png gnuplot.svg both.png both.svg; do
  [ -s "$f" ] || { echo "render_compare: $f was not written" >&2; exit 1; }
done

echo "20 data sets x 1000 symbols, median of $runs runs (ms); ratio = trellis-plot / gnuplot"
printf '%-6s %12s %12s %8s %14s\n' format trellis-plot gnuplot ratio "output bytes"
for format in png svg; do
  t=${result[trellis_$format]} g=${result[gnuplot_$format]}
  printf '%-6s %12s %12s %8s %14s\n' "$format" "$t" "$g" "$(awk -v t="$t" -v g="$g" 'BEGIN { printf "%.2f", t / g }')" \
    "$(stat -c %s "trellis.$format") / $(stat -c %s "gnuplot.$format")"
done
echo "one trellis-plot run writing both PNG and SVG from one decoding: ${result[trellis_both]} ms"
