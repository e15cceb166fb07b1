#!/usr/bin/env bash
# An image pair opened in the program (to its first picture, its difference
# mask and its automatic alignment) beside vips and ImageMagick's
# compare -metric AE on the same pair, in one run, for 24- and 96-megapixel
# pairs as PNG without colour chunks, PNG with gAMA and cHRM, and JPEG.
# See bench/README.md.
#
# Usage: bench/run_image_mask.sh [BUILD-DIR] [SIZE...]   (SIZE: 24 or 96)
# FORMS="png gama jpeg" (the default) chooses the forms measured, so that a
# long 96-megapixel run can be split into calls of a few minutes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root/${1:-build}" && pwd)
shift || true
sizes=("${@:-24 96}")
read -r -a sizes <<<"${sizes[*]}"
images="$build/bench-images"
mask_bench="$build/bench/image-mask-bench"
window_bench="$build/bench/image-window-bench"

cmake --build "$build" --parallel 3 --target image-mask-bench image-window-bench >/dev/null

mkdir -p "$images"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Debian's policy caps ImageMagick's memory and disk cache below what a
# 96-megapixel pair needs ("cache resources exhausted"); a policy of the
# benchmark's own, found first through MAGICK_CONFIGURE_PATH, raises the caps,
# and the limits below ask for them, so that it works in memory.
limits=(-limit memory 16GiB -limit map 16GiB -limit area 16GiB -limit disk 16GiB)
cat >"$scratch/policy.xml" <<'POLICY'
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="16GiB"/>
  <policy domain="resource" name="area" value="16GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
</policymap>
POLICY
export MAGICK_CONFIGURE_PATH=$scratch
# No colour chunks: both are plain sRGB to every reader.
plain=(-depth 8 -define png:exclude-chunks=sRGB,gAMA,cHRM,iCCP,bKGD,date,tIME)

# A photo-like plasma at 8 bits a channel, 6000 x 4000; B has one 300 x 200
# block (60,000 pixels) painted over it. The 96-megapixel pair is the 24-megapixel
# one scaled by 2 (the block becomes 240,000 pixels) by vips.
write_pair() {
    local size=$1 folder="$images/$1mp"
    [[ -f "$folder/b.jpg" ]] && return
    echo "Writing the ${size}-megapixel pairs to $folder (once)"
    mkdir -p "$folder"
    if [[ $size == 96 ]]; then
        write_pair 24
        for side in a b; do
            vips resize "$images/24mp/$side.png" "$folder/$side.png" 2 --kernel nearest
        done
    else
        convert "${limits[@]}" -size 6000x4000 -seed 3 plasma:fractal -blur 0x1 "${plain[@]}" "PNG24:$folder/a.png"
        convert "${limits[@]}" "$folder/a.png" -fill '#ff00ff' -draw 'rectangle 2000,1500 2299,1699' "${plain[@]}" "PNG24:$folder/b.png"
    fi
    for side in a b; do
        # Gamma and primaries only, as many tools write them: readers must convert.
        "$root/bench/add_png_gamma_chunks.py" "$folder/$side.png" "$folder/$side-gama.png"
        vips copy "$folder/$side.png" "$folder/$side.jpg[Q=92]"
    done
}

# Wall seconds and peak KiB of a command, as "WALL PEAK".
timed() {
    /usr/bin/time -o "$scratch/time" -f '%e %M' "$@" >"$scratch/out" 2>"$scratch/err" || true
    tail -n1 "$scratch/time"
}

measure() {
    local label=$1 a=$2 b=$3 pixels
    pixels=$(identify -format '%w x %h' "$a")
    echo
    echo "== $label ($pixels, $(du -h "$a" | cut -f1) and $(du -h "$b" | cut -f1)), load $(cut -d' ' -f1 /proc/loadavg)"
    cat "$a" "$b" >/dev/null

    read -r wall peak < <(timed bash -c "vips avg '$a' & vips avg '$b' & wait")
    printf '  vips, decoding both at once            %7.2f s  %7.0f MiB\n' "$wall" "$((peak / 1024))"
    local v1 v2 v3 p1 p2 p3
    read -r v1 p1 < <(timed vips relational "$a" "$b" "$scratch/ne.v" noteq)
    read -r v2 p2 < <(timed vips bandbool "$scratch/ne.v" "$scratch/or.v" or)
    read -r v3 p3 < <(timed vips avg "$scratch/or.v")
    local mean
    mean=$(cat "$scratch/out")
    printf '  vips, difference and count             %7.2f s  %7.0f MiB  %s differing\n' \
        "$(awk -v a="$v1" -v b="$v2" -v c="$v3" 'BEGIN { print a + b + c }')" "$(( (p1 > p2 ? p1 : p2) / 1024 ))" \
        "$(identify -format '%w %h' "$a" | awk -v m="$mean" '{ printf "%.0f", m / 255 * $1 * $2 }')"
    rm -f "$scratch/ne.v" "$scratch/or.v"

    read -r wall peak < <(timed compare "${limits[@]}" -metric AE "$a" "$b" null:)
    printf '  compare -metric AE                     %7.2f s  %7.0f MiB  %s differing\n' \
        "$wall" "$((peak / 1024))" "$(head -c 120 "$scratch/err")"

    read -r wall peak < <(timed "$mask_bench" "$a" "$b")
    printf '  image-mask-bench (decode, mask)        %7.2f s  %7.0f MiB  %s\n' "$wall" "$((peak / 1024))" "$(cat "$scratch/out")"

    for alignment in off on; do
        local option=""
        [[ $alignment == off ]] && option=--no-alignment
        read -r wall peak < <(timed "$root/tests/support/run-under-xvfb.sh" bash -c \
            "exec '$window_bench' --started-at \$(date +%s%N) $option '$a' '$b'")
        echo "  the program, automatic alignment $alignment: whole run $wall s, peak $((peak / 1024)) MiB"
        cat "$scratch/out"
        grep -i "image-window-bench" "$scratch/err" | head -3 || true
    done
}

echo "$(nproc) processors, $(vips --version), $(convert -version | head -1 | cut -d' ' -f2-3)"
for size in "${sizes[@]}"; do
    write_pair "$size"
    folder="$images/${size}mp"
    for form in ${FORMS:-png gama jpeg}; do
        case $form in
        png) measure "${size} MP, PNG" "$folder/a.png" "$folder/b.png" ;;
        gama) measure "${size} MP, PNG with gAMA and cHRM" "$folder/a-gama.png" "$folder/b-gama.png" ;;
        jpeg) measure "${size} MP, JPEG" "$folder/a.jpg" "$folder/b.jpg" ;;
        esac
    done
done
