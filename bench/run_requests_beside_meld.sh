#!/usr/bin/env bash
# Times the warm hand-off of a comparison to the running application (a
# tessellarium: link through xdg-open, and the compareURLs service through
# gdbus call) until its window is mapped, beside meld --newtab into a running
# meld, on one private virtual X server and session bus. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_requests_beside_meld.sh [options]

Starts build/bin/Tessellarium (registered for tessellarium: links in a
temporary XDG_DATA_HOME) and meld, each once; then, per run, hands each a new
pair of small files and times until the handing command returns and, for
ours, until a window named after the pair's first file is mapped (xdotool
search --sync): ours by xdg-open of tessellarium://compare?..., by a second
Tessellarium given the same link, and by gdbus call of compareURLs; meld by
meld --newtab, which shows the pair as a tab of its window (named "Meld"
whatever it shows), so only its return is timed. Prints the medians and the
ratios of the returns, ours over meld's.

Options:
  --runs N          runs per road (default: 10)
  --build-dir DIR   build tree with the program (default: build)
  -h, --help        show this help
EOF
}

runs=10
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_requests_beside_meld.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program="$build/bin/Tessellarium"
require_built "$program"
require_tools meld xdotool xdg-open gdbus

if [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb --runs "$runs" --build-dir "$build"
fi

scratch=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$scratch/pairs"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir "$scratch/runtime"
"$root/scripts/register-desktop.sh" install "$program" >/dev/null
now_ns() { date +%s%N; }

# A new pair whose first file's name is unique, so that its window can be told apart.
make_pair() {
    printf 'one\ntwo\nthree\n' >"$scratch/pairs/$1-a.txt"
    printf 'one\n2\nthree\n' >"$scratch/pairs/$1-b.txt"
}

# "returned mapped": milliseconds from the start of the command until it
# returns, and until a window named after the pair is mapped ("-" when the
# program names no window after it).
time_hand_off() {
    local name=$1 start returned mapped=-
    shift
    start=$(now_ns)
    timeout -k 5 30 "$@" >/dev/null 2>&1 || { echo "failed"; return; }
    returned=$((($(now_ns) - start) / 1000000))
    if [ "$name" != - ]; then
        timeout 30 xdotool search --sync --onlyvisible --name "$name" >/dev/null || { echo "failed"; return; }
        mapped=$((($(now_ns) - start) / 1000000))
    fi
    echo "$returned $mapped"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "failed"; else print v[int((NR + 1) / 2)] }'; }
ratio() { if [ "$1" = failed ] || [ "$2" = failed ]; then echo "-"; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi; }

"$program" >"$scratch/app.log" 2>&1 &
pids+=($!)
# The first windows tell that each program runs (and ours serves its bus name).
make_pair warmup
timeout 30 xdotool search --sync --onlyvisible --class Tessellarium >/dev/null || true
sleep 1
time_hand_off warmup-a xdg-open "tessellarium://compare?$scratch/pairs/warmup-a.txt&$scratch/pairs/warmup-b.txt" >/dev/null
# Only a meld started with --newtab becomes the instance that later ones hand their pairs to.
meld --newtab "$scratch/pairs/warmup-a.txt" "$scratch/pairs/warmup-b.txt" >"$scratch/meld.log" 2>&1 &
pids+=($!)
timeout 30 xdotool search --sync --onlyvisible --name Meld >/dev/null || true
sleep 2

for road in xdg-open direct gdbus meld; do : >"$scratch/$road.ms"; done
for run in $(seq 1 "$runs"); do
    make_pair "x$run"
    time_hand_off "x$run-a" xdg-open "tessellarium://compare?$scratch/pairs/x$run-a.txt&$scratch/pairs/x$run-b.txt" >>"$scratch/xdg-open.ms"
    make_pair "d$run"
    time_hand_off "d$run-a" "$program" "tessellarium://compare?$scratch/pairs/d$run-a.txt&$scratch/pairs/d$run-b.txt" >>"$scratch/direct.ms"
    make_pair "g$run"
    items="[{'text/uri-list': <'file://$scratch/pairs/g$run-a.txt'>}, {'text/uri-list': <'file://$scratch/pairs/g$run-b.txt'>}]"
    time_hand_off "g$run-a" gdbus call --session --dest app.tessellarium.v4 --object-path /app/tessellarium/v4 \
        --method app.tessellarium.v4.service.compareURLs "$items" "{}" "''" >>"$scratch/gdbus.ms"
    make_pair "m$run"
    # meld shows the new pair as a tab of its window, whose name stays "Meld": only its return is timed
    # (meld 3.22 holds the handing command until the tab closes, so this road fails after 30 s).
    time_hand_off - meld --newtab "$scratch/pairs/m$run-a.txt" "$scratch/pairs/m$run-b.txt" >>"$scratch/meld.ms"
done

column_median() { awk -v c="$2" '$1 != "failed" { print $c }' "$scratch/$1.ms" | median; }
failures() { awk '$1 == "failed" { n++ } END { print n + 0 }' "$scratch/$1.ms"; }
meld_returned=$(column_median meld 1)
echo "warm hand-off of a new pair to the running program, median of $runs runs (ms)"
printf '%-40s %9s %8s %14s %7s\n' "road" "returned" "mapped" "returned/meld" "failed"
for road in xdg-open direct gdbus; do
    returned=$(column_median "$road" 1)
    case $road in
        xdg-open) label="xdg-open tessellarium://compare" ;;
        direct) label="Tessellarium tessellarium://compare" ;;
        gdbus) label="gdbus call compareURLs" ;;
    esac
    printf '%-40s %9s %8s %14s %7s\n' "$label" "$returned" "$(column_median "$road" 2)" "$(ratio "$returned" "$meld_returned")" "$(failures "$road")"
done
printf '%-40s %9s %8s %14s %7s\n' "meld --newtab (running meld)" "$meld_returned" "-" "1.00" "$(failures meld)"
