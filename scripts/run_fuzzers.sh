#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time.
#   scripts/run_fuzzers.sh BUILD_DIR SECONDS
# Each target starts from its committed seed corpus (tests/fuzz/corpus/<name>/)
# copied to a scratch folder, so the repository is never written to. A crash
# leaves its input in BUILD_DIR/fuzz-artifacts/ and fails the run.
set -euo pipefail
build=${1:?build directory}
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
shopt -s nullglob
targets=("$build"/tests/fuzz/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run_fuzzers: no fuzz targets in $build"
  exit 0
fi
status=0
for target in "${targets[@]}"; do
  name=$(basename "$target" _fuzz)
  work=$(mktemp -d)
  if [ -d "$root/tests/fuzz/corpus/$name" ]; then
    cp -r "$root/tests/fuzz/corpus/$name/." "$work/"
  fi
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/${name}-" -print_final_stats=0 "$work" > "$build/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name FAILED; see $build/fuzz-$name.log and $artifacts"
    tail -n 30 "$build/fuzz-$name.log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
