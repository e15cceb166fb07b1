#!/usr/bin/env bash
# The running program's resident memory before and after opening and closing
# many comparisons through tsdiff, as a user would one after another, on a
# private virtual X server. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_comparisons_memory.sh [options]

Starts build/bin/Tessellarium, then opens and closes a comparison of two
small files through tsdiff -w (Ctrl+W on its window once it is mapped; tsdiff
returns when the comparison is closed) first --warm-up times, so that what
the first comparison loads once is not counted, then --comparisons times.
Prints the program's resident memory (VmRSS) after the warm-up and after the
last comparison, each read once the program's memory has been handed back
(two seconds after a close), and the growth per comparison; on the way, the
resident memory after every --every comparisons (read the same way), so that
a steady growth can be told from steps.

Options:
  --comparisons N   comparisons opened and closed (default: 200)
  --warm-up N       comparisons before the first reading (default: 20)
  --every N         a reading after every N comparisons (default: 20; 0: none)
  --build-dir DIR   build tree with the program (default: build)
  -h, --help        show this help
EOF
}

comparisons=200
warm_up=20
every=20
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --comparisons) comparisons=${2:?--comparisons needs a value}; shift 2 ;;
        --warm-up) warm_up=${2:?--warm-up needs a value}; shift 2 ;;
        --every) every=${2:?--every needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_comparisons_memory.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program="$build/bin/Tessellarium"
tool="$build/bin/tsdiff"
require_built "$program" "$tool"
require_tools xdotool

if [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb --comparisons "$comparisons" --warm-up "$warm_up" --every "$every" --build-dir "$build"
fi

scratch=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$scratch/pairs"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir "$scratch/runtime"

"$program" >"$scratch/app.log" 2>&1 &
application=$!
pids+=("$application")

resident_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$application/status"; }

# Opens the pair named NAME through tsdiff -w, closes its window with Ctrl+W
# once it is mapped, and waits for tsdiff to return.
open_and_close() {
    local name=$1 waiting window
    printf 'one\ntwo\nthree\n' >"$scratch/pairs/$name-a.txt"
    printf 'one\n2\nthree\n' >"$scratch/pairs/$name-b.txt"
    "$tool" -w "$scratch/pairs/$name-a.txt" "$scratch/pairs/$name-b.txt" </dev/null >/dev/null 2>&1 &
    waiting=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "$name-a" | head -n1) || {
        echo "run_comparisons_memory.sh: no window for $name" >&2
        exit 1
    }
    timeout 60 xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+w
    timeout 60 tail --pid="$waiting" -f /dev/null || { echo "run_comparisons_memory.sh: $name did not close" >&2; exit 1; }
    wait "$waiting" || true
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq 1 "$warm_up"); do open_and_close "w$run"; done
sleep 2
before=$(resident_kib)
start=$(date +%s)
waited=0
for run in $(seq 1 "$comparisons"); do
    open_and_close "c$run"
    if [ "$every" -gt 0 ] && [ $((run % every)) -eq 0 ] && [ "$run" -lt "$comparisons" ]; then
        sleep 2
        waited=$((waited + 2))
        echo "resident memory after $run: $(resident_kib) KiB"
    fi
done
seconds=$(($(date +%s) - start - waited))
sleep 2
after=$(resident_kib)
echo "resident memory after $warm_up comparisons: $((before / 1024)) MiB ($before KiB)"
echo "resident memory after $comparisons more:   $((after / 1024)) MiB ($after KiB)"
awk -v b="$before" -v a="$after" -v n="$comparisons" 'BEGIN { printf "growth per comparison: %.1f KiB\n", (a - b) / n }'
echo "($comparisons comparisons in $seconds s; load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
