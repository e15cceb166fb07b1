#!/usr/bin/env bash
# A 12000 x 8000 pair of PNGs opened by the shipped program, from its start
# to its first picture on screen, with the program's peak resident memory up
# to that moment and again once the work after it (the difference mask, the
# alignment) is done, beside vips decoding both files one after the other.
# See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_image_first_picture.sh [options]

Writes a 12000 x 8000 pair once (a plasma with a magenta square in both,
B with one more block) into BUILD-DIR/bench-images/first-picture/, then per
run: vips avg of A, then of B (wall seconds, peak memory), and
build/bin/Tessellarium A B with a fresh home on a private X server, in its
default mode: the milliseconds from its start until the screen shows the
magenta square (looked for every 50 ms), and its peak resident memory
(VmHWM) read at that moment; then, once its processor time has stood still
for 2 s (the mask and the alignment done), the milliseconds from its start
to the last work and VmHWM again.
Prints the medians, the ratio of the first picture to vips's decoding and
the peaks in image-sized buffers (4 bytes a pixel, 366 MiB).

Options:
  --runs N          runs (default: 3)
  --build-dir DIR   build tree with the program (default: build)
  -h, --help        show this help
EOF
}

runs=3
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_image_first_picture.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program="$build/bin/Tessellarium"
require_built "$program"
require_tools vips convert

if [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb --runs "$runs" --build-dir "$build"
fi

pair="$build/bench-images/first-picture"
if [ ! -f "$pair/b.png" ]; then
    echo "Writing the 12000 x 8000 pair to $pair (once)"
    mkdir -p "$pair"
    convert -size 6000x4000 -seed 3 plasma:fractal -blur 0x1 -fill '#ff00ff' -draw 'rectangle 1000,1000 2999,2999' \
        -depth 8 -define png:exclude-chunks=sRGB,gAMA,cHRM,iCCP,bKGD,date,tIME "PNG24:$pair/a-small.png"
    convert "$pair/a-small.png" -fill '#00ff00' -draw 'rectangle 4000,1500 4299,1699' "PNG24:$pair/b-small.png"
    for side in a b; do
        vips resize "$pair/$side-small.png" "$pair/$side.png" 2 --kernel nearest
        rm "$pair/$side-small.png"
    done
fi
a="$pair/a.png"
b="$pair/b.png"

scratch=$(mktemp -d)
program_pid=""
trap '[ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "failed"; else print v[int((NR + 1) / 2)] }'; }

# Waits until the screen shows pure magenta (the square, once a picture
# does), looking every 50 ms through Xlib (a light grab, so that the look
# takes little of the processors the program decodes on); prints the
# milliseconds since START-NS and the process's VmHWM at that moment, then
# waits until the process's processor time stands still for 2 s and prints
# the milliseconds to its last work and VmHWM again; "failed" when the
# process ends or 300 s pass first.
wait_for_magenta() {
    python3 - "$@" <<'PYTHON'
import ctypes, sys, time
start_ns, pid = int(sys.argv[1]), int(sys.argv[2])
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int)]
display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)
x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
def peak():
    with open(f"/proc/{pid}/status") as status:
        return next(line.split()[1] for line in status if line.startswith("VmHWM:"))
def processor_ticks():
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime
def settled():
    ticks, last_work_ns = processor_ticks(), time.time_ns()
    while time.time_ns() - last_work_ns < 2 * 10**9:
        if time.time_ns() - start_ns > 300 * 10**9:
            return "failed"
        time.sleep(0.1)
        now = processor_ticks()
        if now != ticks:
            ticks, last_work_ns = now, time.time_ns()
    return f"{(last_work_ns - start_ns) // 1000000} {peak()}"
while True:
    image = x11.XGetImage(display, root, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
    if image:
        header = XImage.from_address(image)
        pixels = ctypes.string_at(header.data, header.bytes_per_line * header.height)
        x11.XFree(ctypes.c_void_p(header.data))
        x11.XFree(ctypes.c_void_p(image))
        if pixels.count(b"\xff\x00\xff") > 400:
            elapsed = (time.time_ns() - start_ns) // 1000000
            first_peak = peak()
            try:
                print(elapsed, first_peak, settled())
            except OSError:
                print("failed")
            break
    try:
        open(f"/proc/{pid}/status").close()
    except OSError:
        print("failed")
        break
    if time.time_ns() - start_ns > 300 * 10**9:
        print("failed")
        break
    time.sleep(0.05)
PYTHON
}

# "MILLISECONDS PEAK-KIB SETTLED-MILLISECONDS SETTLED-PEAK-KIB" of one start of the program, or "failed".
first_picture() {
    local home="$scratch/home$1" start result
    mkdir -p "$home/config/Tessellarium" "$home/runtime"
    chmod 700 "$home/runtime"
    printf '[General]\nTSApplicationFirstLaunch=false\n' >"$home/config/Tessellarium/Tessellarium.ini"
    start=$(now_ns)
    HOME=$home XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/runtime" "$program" "$a" "$b" >"$scratch/app$1.log" 2>&1 &
    program_pid=$!
    result=$(wait_for_magenta "$start" "$program_pid")
    kill -KILL "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    echo "$result"
}

: >"$scratch/vips"
: >"$scratch/program"
for run in $(seq 1 "$runs"); do
    /usr/bin/time -o "$scratch/time" -f '%e %M' sh -c 'vips avg "$1" >/dev/null && vips avg "$2" >/dev/null' vips "$a" "$b"
    awk '{ printf "%d %d\n", $1 * 1000, $2 }' "$scratch/time" >>"$scratch/vips"
    first_picture "$run" >>"$scratch/program"
done

column() { awk -v c="$2" '$c ~ /^[0-9]+$/ { print $c }' "$scratch/$1" | median; }
vips_ms=$(column vips 1)
program_ms=$(column program 1)
program_peak=$(column program 2)
settled_ms=$(column program 3)
settled_peak=$(column program 4)
buffer_kib=$((12000 * 8000 * 4 / 1024))
echo "12000 x 8000 PNG pair, median of $runs runs (load when started: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-46s %8s %10s\n' "" "ms" "peak MiB"
printf '%-46s %8s %10s\n' "vips avg A, then vips avg B" "$vips_ms" "$(($(column vips 2) / 1024))"
printf '%-46s %8s %10s\n' "Tessellarium A B, start to first picture" "$program_ms" "$((program_peak / 1024))"
printf '%-46s %8s %10s\n' "Tessellarium A B, start to mask and alignment" "$settled_ms" "$((settled_peak / 1024))"
echo "first picture / vips: $(awk -v a="$program_ms" -v b="$vips_ms" 'BEGIN { printf "%.2f", a / b }')" \
    "peak in image-sized buffers (366 MiB): $(awk -v a="$program_peak" -v b="$buffer_kib" 'BEGIN { printf "%.2f", a / b }')," \
    "$(awk -v a="$settled_peak" -v b="$buffer_kib" 'BEGIN { printf "%.2f", a / b }') after the mask and alignment" \
    "failed runs: $(grep -c failed "$scratch/program" || true)"
