#!/usr/bin/env bash
# Times a large three-way merge from the program's start to the merge window
# painted, in the Blocks and the Unified layout, beside kdiff3's merge on
# screen of the same three files, on one private virtual X server. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF2
Usage: bench/run_merge_beside_kdiff3.sh [options]

Writes a generated merge (base, ours and theirs of --lines lines, a region
every --every lines) and, on a private Xvfb, for each run: kdiff3 on the three
files, timed from its start to its merge on screen (the first grab of the
screen's final picture under build/bench/screen-settle-watch, kept in
build/bench-merge-pictures); then build/bench/merge-to-paint-bench in the
Blocks and in the Unified layout, reporting the milliseconds from its start until (b) every
pane has painted the merge's regions. The ratios are ours over kdiff3's:
indicative only, the two programs do not do the same work before they show.

Options:
  --lines N         lines per file (default: 100000)
  --every K         a region every K lines (default: 20: 5,000 regions)
  --runs N          runs per program (default: 3)
  --build-dir DIR   build tree with the benchmark (default: build)
  -h, --help        show this help
EOF2
}

lines=100000
every=20
runs=3
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --lines) lines=${2:?--lines needs a value}; shift 2 ;;
        --every) every=${2:?--every needs a value}; shift 2 ;;
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_merge_beside_kdiff3.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
bench="$build/bench/merge-to-paint-bench"
watch="$build/bench/screen-settle-watch"
require_built "$bench" "$watch"
require_tools kdiff3

if [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb \
        --lines "$lines" --every "$every" --runs "$runs" --build-dir "$build"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# kdiff3 in a home of its own, beside the program's own temporary one.
export HOME="$scratch/kdiff3-home" XDG_CONFIG_HOME="$scratch/kdiff3-home/.config"
mkdir -p "$XDG_CONFIG_HOME"
pictures="$build/bench-merge-pictures"
mkdir -p "$pictures"
files=("$scratch/merge/base.txt" "$scratch/merge/ours.txt" "$scratch/merge/theirs.txt")

# One run of ours in the layout: "(b) ms", or why it failed.
run_ours() {
    local layout=$1 status=0
    "$bench" --started-at "$(now_ns)" --layout "$layout" "${files[@]}" \
        >"$scratch/bench.out" 2>"$scratch/bench.err" || status=$?
    local shown
    shown=$(awk '/\(b\)/ { print $(NF-1) }' "$scratch/bench.out")
    if [ -z "$shown" ]; then
        echo "failed (exit status $status): $(tail -c 300 "$scratch/bench.err")"
        return
    fi
    echo "$shown"
}

# One run of kdiff3 on the three files, saving to a copy of the base:
# milliseconds to its merge on screen, or "never".
run_kdiff3() {
    cp "${files[0]}" "$scratch/kdiff3-out.txt"
    run_watched kdiff3 kdiff3 "${files[@]}" -o "$scratch/kdiff3-out.txt"
}

"$bench" --write "$scratch/merge" --lines "$lines" --every "$every"
cat "${files[@]}" >/dev/null
echo "$(nproc) processors; kdiff3 $(dpkg-query -W -f='${Version}' kdiff3 2>/dev/null)"
echo "merge: $lines lines per file, a region every $every lines"
printf '%-5s %-9s %12s %10s %10s\n' run layout "(b) shown" "kdiff3" "(b)/kdiff3"
for run in $(seq 1 "$runs"); do
    kdiff3_ms=$(run_kdiff3)
    [ "$kdiff3_ms" = never ] && { echo "$run kdiff3: no final picture within 120 s"; continue; }
    for layout in blocks unified; do
        shown=$(run_ours "$layout")
        if ! [[ "$shown" =~ ^[0-9]+$ ]]; then
            echo "$run $layout: $shown"
            continue
        fi
        awk -v r="$run" -v l="$layout" -v s="$shown" -v k="$kdiff3_ms" \
            'BEGIN { printf "%-5s %-9s %9d ms %7d ms %10.2f\n", r, l, s, k, s / k }'
    done
    echo "      load average $(cut -d' ' -f1-3 /proc/loadavg)"
done
