#!/usr/bin/env bash
# Our difference mask of two 24-megapixel PNGs beside ImageMagick's
# compare -metric AE on the same pair, in one run. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
pair="$root/$build/bench-images"
program="$root/$build/bench/image-mask-bench"

cmake --build "$root/$build" --parallel 2 --target image-mask-bench >/dev/null
mkdir -p "$pair"
if [[ ! -f "$pair/a.png" || ! -f "$pair/b.png" ]]; then
    echo "Writing a 6000x4000 pair to $pair (once)"
    # A photo-like plasma at 8 bits a channel; B has two blocks painted over
    # it and a band of rows one level brighter. No gamma chunks: both are sRGB.
    png=(-depth 8 -define png:exclude-chunks=gAMA,cHRM,bKGD,date,tIME)
    convert -size 6000x4000 -seed 3 plasma:fractal -blur 0x1 "${png[@]}" "PNG24:$pair/a.png"
    convert "$pair/a.png" -fill '#ff00ff' -draw 'rectangle 500,500 1400,1100' \
        -fill '#00ff00' -draw 'circle 4000,2500 4300,2900' \
        -region 6000x100+0+3000 -evaluate add 0.4% +region "${png[@]}" "PNG24:$pair/b.png"
fi

# Debian's policy caps ImageMagick's memory; raised so that compare works in
# memory rather than in a disk cache.
limits=(-limit memory 16GiB -limit map 16GiB -limit area 16GiB -limit disk 16GiB)

echo "== ours (decode both files, absolute mask)"
/usr/bin/time -f "wall %e s, peak %M KiB" "$program" "$pair/a.png" "$pair/b.png"
echo "== compare -metric AE"
# compare exits with 1 when the images differ.
/usr/bin/time -f " differing pixels
wall %e s, peak %M KiB" compare "${limits[@]}" -metric AE "$pair/a.png" "$pair/b.png" null: 2>&1 || true
echo "== our registrations of the pair (after decoding and masking again)"
"$program" --register "$pair/a.png" "$pair/b.png"
