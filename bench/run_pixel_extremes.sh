#!/usr/bin/env bash
# The pixel inspector's eight whole-image reductions of one request on a
# 100-megapixel RGBA PNG beside vips stats (one pass giving every band's
# minimum and maximum) on the same file, in one run. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
folder="$root/$build/bench-images"
program="$root/$build/bench/pixel-extremes-bench"

cmake --build "$root/$build" --parallel 2 --target pixel-extremes-bench >/dev/null
mkdir -p "$folder"
image="$folder/rgba-100mp.png"
if [[ ! -f "$image" ]]; then
    echo "Writing a 10000x10000 RGBA PNG to $image (once)"
    python3 "$root/bench/gen_rgba_png.py" 10000 10000 "$image"
fi

echo "== ours (decoding once, then eight reductions a round)"
/usr/bin/time -f "wall %e s, peak %M KiB" "$program" "$image" 3
echo "== vips stats (decoding and one pass over every band)"
/usr/bin/time -f "wall %e s, peak %M KiB" vips stats "$image" "$folder/stats.csv"
# Row 0 of the matrix is all bands, then a row per band; its first two
# columns are the minimum and the maximum.
head -n 5 "$folder/stats.csv"
