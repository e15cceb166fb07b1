#!/usr/bin/env bash
# Times a large comparison from the program's start to each text layout on
# screen and to a scroll to the end, beside meld's diff on screen of the same
# pair, on one private virtual X server. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_layouts_beside_meld.sh [options]

Writes a generated pair (--lines lines, a change every --every lines) and, on
a private Xvfb, for each run: build/bench/launch-to-paint-bench in the
Unified, the Fluid and the Blocks layout, reporting the milliseconds from its start to (b)
the layout painted with the changes and (c) its panes scrolled to the end and
painted; then meld on the same pair, timed from its start to its diff on
screen (build/bench/screen-settle-watch: the first grab of its final
picture, kept in build/bench-layout-pictures). The ratios are ours over meld's.

Options:
  --lines N         lines per file (default: 100000)
  --every K         a change every K lines (default: 20: about 5,000 changes)
  --runs N          runs per program (default: 3)
  --build-dir DIR   build tree with the benchmark (default: build)
  -h, --help        show this help
EOF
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
        *) echo "run_layouts_beside_meld.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
bench="$build/bench/launch-to-paint-bench"
watch="$build/bench/screen-settle-watch"
require_built "$bench" "$watch"
require_tools meld

if [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb \
        --lines "$lines" --every "$every" --runs "$runs" --build-dir "$build"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# meld in a home of its own, beside the program's own temporary one.
export HOME="$scratch/meld-home" XDG_CONFIG_HOME="$scratch/meld-home/.config"
mkdir -p "$XDG_CONFIG_HOME"
pictures="$build/bench-layout-pictures"
mkdir -p "$pictures"

# One run of ours in the layout: "(b) ms (c) ms", or why it failed.
run_ours() {
    local layout=$1 status=0
    "$bench" --started-at "$(now_ns)" --layout "$layout" --pair "$scratch/pair/a.txt" "$scratch/pair/b.txt" \
        >"$scratch/bench.out" 2>"$scratch/bench.err" || status=$?
    local shown end
    shown=$(awk '/\(b\)/ { print $(NF-1) }' "$scratch/bench.out")
    end=$(awk '/\(c\)/ { print $(NF-1) }' "$scratch/bench.out")
    if [ -z "$shown" ] || [ -z "$end" ]; then
        echo "failed (exit status $status): $(tail -c 300 "$scratch/bench.err")"
        return
    fi
    echo "$shown $end"
}

"$bench" --write "$scratch/pair" --lines "$lines" --every "$every"
cat "$scratch/pair/a.txt" "$scratch/pair/b.txt" >/dev/null
echo "$(nproc) processors; $(meld --version 2>/dev/null | head -n1)"
echo "pair: $lines lines, a change every $every lines"
printf '%-5s %-9s %12s %14s %10s %8s %8s\n' run layout "(b) shown" "(c) end" "meld" "(b)/meld" "(c)/meld"
for run in $(seq 1 "$runs"); do
    meld_ms=$(run_watched meld meld "$scratch/pair/a.txt" "$scratch/pair/b.txt")
    [ "$meld_ms" = never ] && { echo "$run meld: no final picture within 120 s"; continue; }
    for layout in unified fluid blocks; do
        result=$(run_ours "$layout")
        read -r shown end <<<"$result" || true
        if ! [[ "$shown" =~ ^[0-9]+$ ]]; then
            echo "$run $layout: $result"
            continue
        fi
        awk -v r="$run" -v l="$layout" -v s="$shown" -v e="$end" -v m="$meld_ms" \
            'BEGIN { printf "%-5s %-9s %9d ms %11d ms %7d ms %8.2f %8.2f\n", r, l, s, e, m, s / m, e / m }'
    done
    echo "      load average $(cut -d' ' -f1-3 /proc/loadavg)"
done
