#!/usr/bin/env bash
# Times launch to the first painted comparison on a private virtual X server,
# for pairs of 1,000 and 1,000,000 lines. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<EOF
Usage: bench/run_launch_to_paint.sh [options]

On a private Xvfb, for each size: runs build/bench/launch-to-paint-bench
(in-process clock, from making the application object to both panes painted
with their texts), then starts the program itself on the same pair and times
from its start to the comparison window being mapped on the server.

Options:
  --sizes LIST      comma-separated line counts (default: 1000,1000000)
  --runs N          runs per size and measure (default: 3)
  --build-dir DIR   build tree with the benchmark and the program (default: build)
  -h, --help        show this help
EOF
}

sizes=1000,1000000
runs=3
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_launch_to_paint.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
bench="$build/bench/launch-to-paint-bench"
program="$build/bin/Tessellarium"
for binary in "$bench" "$program"; do
    [ -x "$binary" ] || { echo "run_launch_to_paint.sh: $binary is not built" >&2; exit 1; }
done

# Everything runs on one private server; the script starts it and runs itself there.
if [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb \
        --sizes "$sizes" --runs "$runs" --build-dir "$build"
fi

scratch=$(mktemp -d)
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Starts the program on the pair with a home of its own and prints the
# milliseconds until a window named after file A is mapped.
time_to_window() {
    local pair=$1 home
    home=$(mktemp -d "$scratch/home.XXXX")
    mkdir -p "$home/home" "$home/config" "$home/data" "$home/runtime"
    chmod 700 "$home/runtime"
    local start
    start=$(now_ms)
    HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
        "$program" "$pair/a.txt" "$pair/b.txt" >"$scratch/program.log" 2>&1 &
    program_pid=$!
    local mapped=""
    while kill -0 "$program_pid" 2>/dev/null; do
        local window
        window=$(xwininfo -root -tree 2>/dev/null | grep -F '"' | grep -F 'a.txt' | awk '{print $1; exit}')
        if [ -n "$window" ] && xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            mapped=$(( $(now_ms) - start ))
            break
        fi
        sleep 0.005
    done
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    echo "${mapped:-failed}"
}

echo "$(nproc) processors; load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
IFS=, read -r -a size_list <<<"$sizes"
for lines in "${size_list[@]}"; do
    echo
    echo "== $lines lines, a change every 100 lines"
    for run in $(seq 1 "$runs"); do
        echo "-- in-process run $run"
        status=0
        "$bench" --lines "$lines" >"$scratch/bench.out" 2>"$scratch/bench.err" || status=$?
        tail -n +2 "$scratch/bench.out"
        # The figures stand once printed; a failure while closing afterwards is reported, not hidden.
        [ "$status" = 0 ] || echo "   (exit status $status: $(grep -v makeDocumentForInvocation "$scratch/bench.err" | tail -c 300))"
    done
    pair="$scratch/pair-$lines"
    "$bench" --write "$pair" --lines "$lines"
    for run in $(seq 1 "$runs"); do
        echo "-- program run $run: start to comparison window mapped $(time_to_window "$pair") ms"
    done
done
echo
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
