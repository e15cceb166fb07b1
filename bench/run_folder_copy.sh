#!/usr/bin/env bash
# Times a folder copy run against `cp -a`, `cp -r` and `rsync -a` on the same
# trees: many small files in many folders, and a few large files. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<USAGE
Usage: bench/run_folder_copy.sh [options]

Writes two source trees once (many small files; a few large files), warms
the page cache, then copies each tree into an empty folder with cp -a, cp -r,
rsync -a (when installed) and folder-copy-run, one after the other, checks the
copies with diff -r, and prints the times and the ratios.

Options:
  --small N        small files (1 to 8 KiB, 100 to a folder; default: 20000)
  --large N        large files (default: 3)
  --large-mib N    size of each large file in MiB (default: 256)
  --runs N         runs of each program; the best counts (default: 3)
  --build-dir DIR  build tree to use (default: build)
  --trees DIR      where the trees and copies are kept (default: BUILD-DIR/bench-copy)
  -h, --help       show this help
USAGE
}

small=20000
large=3
large_mib=256
runs=3
build="$root/build"
trees=""
while [ $# -gt 0 ]; do
    case "$1" in
        --small) small=${2:?}; shift 2 ;;
        --large) large=${2:?}; shift 2 ;;
        --large-mib) large_mib=${2:?}; shift 2 ;;
        --runs) runs=${2:?}; shift 2 ;;
        --build-dir) build=${2:?}; shift 2 ;;
        --trees) trees=${2:?}; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_folder_copy.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
for number in "$small" "$large" "$large_mib" "$runs"; do
    if ! [[ "$number" =~ ^[1-9][0-9]*$ ]]; then
        echo "run_folder_copy.sh: the options take whole numbers" >&2
        exit 2
    fi
done

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! cmake --build "$build" --target folder-copy-run; then
    echo "run_folder_copy.sh: the build failed; nothing was timed" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
program="$build/bench/folder-copy-run"
trees=${trees:-$build/bench-copy}
mkdir -p "$trees"
trees=$(cd "$trees" && pwd)
# The runs move nothing to the Trash (the copies are new), but keep its
# home away from the user's all the same.
export XDG_DATA_HOME="$trees/data-home"

write_trees() {
    local stamp="$small $large $large_mib"
    [ "$(cat "$trees/.stamp" 2>/dev/null)" = "$stamp" ] && return
    echo "Writing the source trees into $trees" >&2
    rm -rf "$trees/small" "$trees/large" "$trees/.stamp"
    python3 - "$trees/small" "$small" <<'PY'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
random.seed(7)
for index in range(count):
    folder = os.path.join(root, "d%03d" % (index // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.txt" % index), "wb") as out:
        out.write(random.randbytes(random.randint(1024, 8192)))
PY
    mkdir -p "$trees/large"
    for index in $(seq 1 "$large"); do
        head -c "$((large_mib * 1024 * 1024))" /dev/urandom > "$trees/large/big$index.bin"
    done
    echo "$stamp" > "$trees/.stamp"
}

# Seconds of the best of $runs runs of the command, each into a new empty folder.
best_of() {
    local source=$1; shift
    local best=""
    for run in $(seq 1 "$runs"); do
        rm -rf "$trees/copy"
        mkdir "$trees/copy"
        local start end seconds
        start=$(date +%s.%N)
        "$@" "$source" "$trees/copy" >/dev/null
        end=$(date +%s.%N)
        seconds=$(echo "$end - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
    done
    echo "$best"
}

cp_into() { cp -a "$1/." "$2/"; }
cp_recursive_into() { cp -r "$1/." "$2/"; }
rsync_into() { rsync -a "$1/" "$2/"; }

write_trees
rows=()
for tree in small large; do
    source="$trees/$tree"
    files=$(find "$source" -type f | wc -l)
    bytes=$(du -sb "$source" | cut -f1)
    cat $(find "$source" -type f) > /dev/null
    cp_seconds=$(best_of "$source" cp_into)
    cpr_seconds=$(best_of "$source" cp_recursive_into)
    rsync_seconds=0
    if command -v rsync > /dev/null; then
        rsync_seconds=$(best_of "$source" rsync_into)
    fi
    ours=$(best_of "$source" "$program")
    if ! diff -r "$source" "$trees/copy" > /dev/null; then
        echo "run_folder_copy.sh: the copy of $tree differs from its source" >&2
        exit 1
    fi
    rows+=("$tree $files $bytes $ours $cp_seconds $cpr_seconds $rsync_seconds")
done
rm -rf "$trees/copy"

echo
echo "$(cp --version | head -n1), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg), best of $runs"
# Ratios are the run's seconds over the other program's; rsync shows 0 when it is not installed.
printf '%6s %8s %8s %8s %9s %9s %10s %8s %8s %8s\n' tree files MiB "run s" "cp -a s" "cp -r s" "rsync -a s" "/cp -a" "/cp -r" "/rsync"
for row in "${rows[@]}"; do
    read -r tree files bytes ours cp_seconds cpr_seconds rsync_seconds <<<"$row"
    awk -v t="$tree" -v f="$files" -v b="$bytes" -v o="$ours" -v c="$cp_seconds" -v r="$cpr_seconds" -v s="$rsync_seconds" \
        'BEGIN { printf "%6s %8d %8.1f %8.3f %9.3f %9.3f %10.3f %8.2f %8.2f %8.2f\n", t, f, b / 1048576, o, c, r, s,
                 (c > 0 ? o / c : 0), (r > 0 ? o / r : 0), (s > 0 ? o / s : 0) }'
done
