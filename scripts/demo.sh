#!/usr/bin/env bash
# Replays examples/demo/TRELLIS.AUT with the default driver in a scratch
# folder and renders the plot file to PNG and SVG.
#
#   scripts/demo.sh BUILD_DIR [SCRATCH_DIR]
#
# BUILD_DIR holds the built trellis, tools/trellis-plot/trellis-plot and
# drivers/LETTER-EGA.DRV (make build gives build/release). SCRATCH_DIR
# defaults to build/demo in the repository; it is emptied first. Standard
# input is never read: the answers come from the file, the preview is
# answered N there, and stdin is /dev/null for good measure.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD_DIR [SCRATCH_DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
scratch=${2:-$root/build/demo}

for needed in "$build/trellis" "$build/tools/trellis-plot/trellis-plot" \
              "$build/drivers/LETTER-EGA.DRV"; do
  if [[ ! -e $needed ]]; then
    echo "$0: $needed: not found (build first: make build)" >&2
    exit 1
  fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
cp "$root"/examples/demo/TRELLIS.AUT "$root"/examples/demo/*.DAT "$scratch"/
cp "$build/drivers/LETTER-EGA.DRV" "$scratch/TRELLIS.DRV"

# No display: the answer file declines the preview, and nothing may open a
# window or wait for a key.
(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY "$build/trellis" </dev/null >trellis.log 2>&1) || {
  status=$?
  cat "$scratch/trellis.log" >&2
  echo "$0: trellis stopped with status $status" >&2
  exit 1
}
"$build/tools/trellis-plot/trellis-plot" "$scratch/DEMO.PLT" -d "$scratch/TRELLIS.DRV" \
  -o "$scratch/DEMO.png" -o "$scratch/DEMO.svg"

echo "Plot file: $scratch/DEMO.PLT"
echo "Pictures:  $scratch/DEMO.png"
echo "           $scratch/DEMO.svg"
