#!/usr/bin/env bash
# Times the warm hand-off of a comparison to the running application (a
# tessellarium: link through xdg-open, and the compareURLs service through
# gdbus call) until its changes are on screen, beside meld --newtab into a
# running meld until its diff is on screen, on one private virtual X server and session bus. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_requests_beside_meld.sh [options]

Starts build/bin/Tessellarium (registered for tessellarium: links in a
temporary XDG_DATA_HOME) and meld, each once; then, per run, hands each a new
pair of small files and times until the handing command returns and until
the pair's changes are on screen: ours by xdg-open of
tessellarium://compare?..., by a second Tessellarium given the same link, and
by gdbus call of compareURLs, to the moment the program stamps the changes
(TESSELLARIUM_PAINT_STAMPS); meld by meld --newtab, under
build/bench/screen-settle-watch to the first grab of the screen's final
picture (kept in build/bench-request-pictures). Prints the medians and the
ratios of the changes on screen, ours over meld's.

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
watch="$build/bench/screen-settle-watch"
require_built "$program" "$watch"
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
export TESSELLARIUM_PAINT_STAMPS="$scratch/stamps"
: >"$TESSELLARIUM_PAINT_STAMPS"
pictures="$build/bench-request-pictures"
mkdir -p "$pictures"
"$root/scripts/register-desktop.sh" install "$program" >/dev/null

# A pair under new names: a pair already shown would only come forward.
make_pair() {
    printf 'one\ntwo\nthree\n' >"$scratch/pairs/$1-a.txt"
    printf 'one\n2\nthree\n' >"$scratch/pairs/$1-b.txt"
}

# "returned shown": milliseconds from the start of the command until it
# returns, and until the program has stamped the changes of one more
# comparison ("never never" when either failed).
time_hand_off() {
    local start returned shown stamped
    stamped=$(grep -c '^changes ' "$TESSELLARIUM_PAINT_STAMPS" || true)
    start=$(now_ns)
    timeout -k 5 30 "$@" >/dev/null 2>&1 || { echo "never never"; return; }
    returned=$((($(now_ns) - start) / 1000000))
    shown=$(wait_for_stamp changes $((stamped + 1)))
    [ "$shown" = never ] && { echo "never never"; return; }
    echo "$returned $(milliseconds_since "$start" "$shown")"
}

# meld --newtab into the running meld: "- SHOWN", the milliseconds to the
# screen's final picture (the watch then ends the handing command, which
# meld holds until the tab closes).
time_meld_hand_off() {
    local shown
    shown=$(run_watched meld meld --newtab "$@")
    echo "- $shown"
}

ratio() { if [ "$1" = - ] || [ "$2" = - ]; then echo "-"; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi; }

"$program" >"$scratch/app.log" 2>&1 &
pids+=($!)
# The first windows tell that each program runs (and ours serves its bus name).
make_pair warmup
timeout 30 xdotool search --sync --onlyvisible --class Tessellarium >/dev/null || true
sleep 1
time_hand_off xdg-open "tessellarium://compare?$scratch/pairs/warmup-a.txt&$scratch/pairs/warmup-b.txt" >/dev/null
# Only a meld started with --newtab becomes the instance that later ones hand their pairs to.
meld --newtab "$scratch/pairs/warmup-a.txt" "$scratch/pairs/warmup-b.txt" >"$scratch/meld.log" 2>&1 &
pids+=($!)
timeout 30 xdotool search --sync --onlyvisible --name Meld >/dev/null || true
sleep 2

for road in xdg-open direct gdbus meld; do : >"$scratch/$road.ms"; done
for run in $(seq 1 "$runs"); do
    make_pair "x$run"
    time_hand_off xdg-open "tessellarium://compare?$scratch/pairs/x$run-a.txt&$scratch/pairs/x$run-b.txt" >>"$scratch/xdg-open.ms"
    make_pair "d$run"
    time_hand_off "$program" "tessellarium://compare?$scratch/pairs/d$run-a.txt&$scratch/pairs/d$run-b.txt" >>"$scratch/direct.ms"
    make_pair "g$run"
    items="[{'text/uri-list': <'file://$scratch/pairs/g$run-a.txt'>}, {'text/uri-list': <'file://$scratch/pairs/g$run-b.txt'>}]"
    time_hand_off gdbus call --session --dest app.tessellarium.v4 --object-path /app/tessellarium/v4 \
        --method app.tessellarium.v4.service.compareURLs "$items" "{}" "''" >>"$scratch/gdbus.ms"
    make_pair "m$run"
    time_meld_hand_off "$scratch/pairs/m$run-a.txt" "$scratch/pairs/m$run-b.txt" >>"$scratch/meld.ms"
done

meld_shown=$(column_median "$scratch/meld.ms" 2)
echo "warm hand-off of a new pair to the running program, median of $runs runs (ms)"
printf '%-40s %9s %8s %12s %7s\n' "road" "returned" "shown" "shown/meld" "failed"
for road in xdg-open direct gdbus; do
    shown=$(column_median "$scratch/$road.ms" 2)
    case $road in
        xdg-open) label="xdg-open tessellarium://compare" ;;
        direct) label="Tessellarium tessellarium://compare" ;;
        gdbus) label="gdbus call compareURLs" ;;
    esac
    printf '%-40s %9s %8s %12s %7s\n' "$label" "$(column_median "$scratch/$road.ms" 1)" "$shown" \
        "$(ratio "$shown" "$meld_shown")" "$(failures "$scratch/$road.ms" 2)"
done
printf '%-40s %9s %8s %12s %7s\n' "meld --newtab (running meld)" - "$meld_shown" "1.00" "$(failures "$scratch/meld.ms" 2)"
echo "load average at end: $(load)"
