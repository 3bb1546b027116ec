#!/usr/bin/env bash
# The renderer's goal table, measured in one run side by side with the
# peers: the job is 20 data files of 1000 points, a symbol at every point
# and a cubic spline per set (bench/peer_jobs.sh). Each trellis figure is
# the whole command, the session writing the plot file plus trellis-plot
# writing the picture; each peer's is its own command (plotutils: spline,
# then graph). PNGs have the same pixel count (1275 x 1650: the letter page
# at 150 dpi). Prints each row's median, the run-to-run spread, the ratio
# trellis / peer (below 1: trellis is faster) and the goal.
#
#   bench/goal_compare.sh [BUILD_DIR]          (default: build-bench; RUNS=7)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/bench_setup.sh"
build=$(realpath -m "${1:-$root/build-bench}")
runs=${RUNS:-7}

bench_build "$build" -- trellis trellis-plot trellis_plot_png trellis_drivers
bench_session_folder "$build"
source "$root/bench/peer_jobs.sh"
make_data 20 1000 a
trellis_answers 4 20 a > TRELLIS.AUT
grace_script spline 20 a > job.bat
mapfile -t plotutils_graph < <(plotutils_args 20 a)

# gnuplot on the same page and data, to any terminal.
gnuplot_job() {  # terminal output
  echo "set terminal $1"
  echo "set output '$2'"
  echo "unset key"
  echo "plot for [i=1:20] sprintf('a%02d.dat', i) using 1:2 with points pt (i % 11) + 1 ps 0.5 lc rgb 'black', \\"
  echo "     for [i=1:20] sprintf('a%02d.dat', i) using 1:2 smooth csplines with lines lc rgb 'black'"
}
gnuplot_job "svg size 612,792 background rgb 'white'" gnuplot.svg > svg.gp
gnuplot_job "pdfcairo size 8.5in,11in" gnuplot.pdf > pdf.gp
gnuplot_job "postscript portrait" gnuplot.ps > ps.gp
gnuplot_job "pngcairo size 1275,1650 background rgb 'white'" gnuplot.png > png.gp

one_core=(taskset -c 0)
job_session() { step "$trellis"; }
job_trellis() {  # format [one]
  local pin=()
  [ "${2:-}" = one ] && pin=("${one_core[@]}")
  step "${pin[@]}" "$trellis"
  step "${pin[@]}" "$plot_tool" OUT.PLT -o "trellis.$1"
}
job_plot_tool() { step "$plot_tool" OUT.PLT -o "trellis.$1"; }
job_gnuplot() { step gnuplot "$1.gp"; }
job_grace() {  # [one]
  local pin=()
  [ "${1:-}" = one ] && pin=("${one_core[@]}")
  step "${pin[@]}" gracebat -nosafe -noask -batch job.bat
}
job_plotutils() {  # format
  step bash -c "$(declare -f make_splines); make_splines 20 a"
  if [ "$1" = meta ]; then
    step bash -c 'graph -T meta "$@" > plotutils.meta' graph "${plotutils_graph[@]}"
  else
    step bash -c 'graph -T png --bitmap-size 1275x1650 "$@" > plotutils.png' graph "${plotutils_graph[@]}"
  fi
}

printf '%s cores; %s runs each; medians (± half the range)\n\n' "$(nproc)" "$runs"
printf '%-26s %13s %-24s %13s %7s %7s %s\n' path trellis "fastest peer" peer ratio goal ""
row() {  # path trellis_ms trellis_spread peer peer_ms peer_spread goal
  local ratio
  ratio=$(awk -v a="$2" -v b="$5" 'BEGIN { printf "%.2f", a / b }')
  printf '%-26s %7s ±%3s%% %-24s %7s ±%3s%% %7s %7s %s\n' "$1" "$2" "$3" "$4" "$5" "$6" "$ratio" \
    "≤ $7" "$(awk -v r="$ratio" -v g="$7" 'BEGIN { print (r <= g) ? "met" : "not met" }')"
}
size_of() { stat -c %s "$1"; }

measure job_session; s_ms=$ms; s_sp=$spread; session_mb=$mb
measure job_plotutils meta
row "session -> plot file" "$s_ms" "$s_sp" "plotutils -T meta" "$ms" "$spread" 0.1

declare -A rss size
for format in svg pdf ps; do
  measure job_trellis "$format"; t_ms=$ms; t_sp=$spread
  measure job_gnuplot "$format"
  row "-> $format" "$t_ms" "$t_sp" "gnuplot $format" "$ms" "$spread" \
    "$(case $format in svg) echo 0.15 ;; pdf) echo 0.1 ;; ps) echo 0.5 ;; esac)"
  size[$format]="$(size_of "trellis.$format") / $(size_of "gnuplot.$format")"
  measure job_plot_tool "$format"; rss[$format]=$mb
done

measure job_grace one; g1_ms=$ms; g1_sp=$spread
measure job_trellis png one
row "-> png, one core" "$ms" "$spread" "gracebat PNG, one core" "$g1_ms" "$g1_sp" 0.3
measure job_grace; g_ms=$ms; g_sp=$spread
measure job_trellis png
row "-> png, all cores" "$ms" "$spread" "gracebat PNG" "$g_ms" "$g_sp" 0.3
measure job_gnuplot png
printf '%-26s %13s %-24s %7s ±%3s%%\n' "" "" "gnuplot pngcairo" "$ms" "$spread"
measure job_plotutils png
printf '%-26s %13s %-24s %7s ±%3s%%\n' "" "" "plotutils -T png" "$ms" "$spread"
measure job_plot_tool png; rss[png]=$mb

echo
echo "bytes, trellis / gnuplot: svg ${size[svg]}, pdf ${size[pdf]}, ps ${size[ps]} (goal: svg no larger)"
echo "peak RSS of trellis-plot (MB): svg ${rss[svg]}, pdf ${rss[pdf]}, ps ${rss[ps]} (goal ≤ 5), png ${rss[png]}"
echo "peak RSS of the session (MB): $session_mb (goal < 5)"
echo "Figures vary from run to run; compare within one run only."
