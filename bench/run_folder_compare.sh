#!/usr/bin/env bash
# Times the folder comparison at content granularity against diff -rq on two
# large generated trees. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/bench/gen_trees.py"

usage() {
    cat <<EOF
Usage: bench/run_folder_compare.sh [options]

Builds the tree if needed, writes two folder trees once (copies of system
files, the second with a few hundred changes), warms the page cache, then
times tscore-folder-compare and diff -rq on the same trees, one after the other.

Options:
  --files N         files in each tree (default: 50000)
  --changes N       files per kind of change (default: 100)
  --timeout SEC     time cap per command (default: 600)
  --build-dir DIR   build tree to use (default: build)
  --trees DIR       where the trees are kept (default: BUILD-DIR/bench-trees)
  -h, --help        show this help
EOF
}

files=50000
changes=100
cap=600
build="$root/build"
trees=""
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=${2:?--files needs a value}; shift 2 ;;
        --changes) changes=${2:?--changes needs a value}; shift 2 ;;
        --timeout) cap=${2:?--timeout needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --trees) trees=${2:?--trees needs a value}; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_folder_compare.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
for number in "$files" "$changes" "$cap"; do
    if ! [[ "$number" =~ ^[1-9][0-9]*$ ]]; then
        echo "run_folder_compare.sh: --files, --changes and --timeout take whole numbers" >&2
        exit 2
    fi
done

# Build (ninja makes this a no-op when nothing changed). A failed build stops
# the run: an old binary would be timed without anyone noticing.
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! cmake --build "$build" --target tscore-folder-compare; then
    echo "run_folder_compare.sh: the build failed; nothing was timed" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
engine="$build/bench/tscore-folder-compare"

# The trees are reused until the generator or its arguments change.
trees=${trees:-$build/bench-trees}
mkdir -p "$trees"
trees=$(cd "$trees" && pwd)
stamp="$(sha256sum "$generator" | cut -d' ' -f1) $files $changes"
if [ "$(cat "$trees/.generator" 2>/dev/null)" != "$stamp" ]; then
    echo "Writing the trees into $trees" >&2
    rm -f "$trees/.generator"
    python3 "$generator" --out "$trees" --files "$files" --changes "$changes"
    echo "$stamp" > "$trees/.generator"
fi
a="$trees/a"
b="$trees/b"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs one command under the cap, keeping its output in $scratch/stdout;
# prints "<wall s> <peak KiB> <exit status>". diff exits 1 when the trees
# differ, so 0 and 1 both mean success.
measure() {
    local label=$1; shift
    /usr/bin/time -o "$scratch/time" -f '%e %M %x' \
        timeout -k 10 "$cap" "$@" >"$scratch/stdout" 2>"$scratch/stderr" || true
    local wall kib status
    read -r wall kib status < <(tail -n1 "$scratch/time")
    if [ "$status" != 0 ] && [ "$status" != 1 ]; then
        echo "Note: $label exited with status $status: $(head -c 300 "$scratch/stderr")" >&2
    fi
    echo "$wall $kib $status"
}

mib() {
    awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}

# Warm cache: both programs read every file once before anything is timed.
echo "Warming the page cache" >&2
diff -rq "$a" "$b" >/dev/null || true
"$engine" "$a" "$b" >/dev/null

read -r e_wall e_kib e_status < <(measure "tscore-folder-compare" "$engine" "$a" "$b")
engine_count=$(cat "$scratch/stdout")
read -r d_wall d_kib d_status < <(measure "diff -rq" diff -rq "$a" "$b")
diff_count=$(wc -l < "$scratch/stdout")

echo
echo "$(diff --version | head -n1), $(nproc) processors, $(find "$a" -type f | wc -l) files in tree A, cap ${cap}s per command"
printf '%-22s %9s %9s %12s\n' "program" "s" "MiB" "differences"
printf '%-22s %9s %9s %12s\n' "tscore-folder-compare" "$e_wall" "$(mib "$e_kib")" "$engine_count"
printf '%-22s %9s %9s %12s\n' "diff -rq" "$d_wall" "$(mib "$d_kib")" "$diff_count"
if [ "$e_status" != 0 ] || { [ "$d_status" != 0 ] && [ "$d_status" != 1 ]; }; then
    echo "Goal not measured: a command failed or ran out of time"
    exit 1
fi
awk -v et="$e_wall" -v dt="$d_wall" -v em="$e_kib" -v dm="$d_kib" 'BEGIN {
    if (dt > 0) printf "time engine/diff: %.2f, ", et / dt
    printf "peak memory engine/diff: %.2f\n", em / dm
    printf "Goal (engine at most half of diff -rq wall time): %s\n", (et <= dt / 2) ? "met" : "not met"
}'
if [ "$engine_count" != "$diff_count" ]; then
    echo "Note: the two programs count different numbers of differing entries" >&2
fi
