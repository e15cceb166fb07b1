#!/usr/bin/env bash
# A 32 MiB text sent to the running application's compareText service while
# another connection keeps calling it, beside the same text sent to a
# trivial receiver on the same private session bus. See bench/README.md.
# Usage: bench/run_bus_transit.sh [--mib N] [--runs N] [--build-dir DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mib=32
runs=3
build="$root/build"
while [ $# -gt 0 ]; do
    case $1 in
        --mib) mib=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --build-dir) build=$(cd "$2" && pwd); shift 2 ;;
        --inside) inside=1; shift ;;
        *) echo "usage: bench/run_bus_transit.sh [--mib N] [--runs N] [--build-dir DIR]" >&2; exit 2 ;;
    esac
done
run="$build/bench/bus-transit-run"
[ -x "$run" ] || { echo "build $run first (cmake --build build --target bus-transit-run)" >&2; exit 1; }
[ -x "$build/bin/Tessellarium" ] || { echo "build $build/bin/Tessellarium first" >&2; exit 1; }

if [ -z "${inside:-}" ]; then
    # One X server, window manager and session bus for every run.
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside --mib "$mib" --runs "$runs" --build-dir "$build"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

owner_pid() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" | sed -E 's/.*uint32 ([0-9]+).*/\1/'
}
wait_for_name() {
    for _ in $(seq 1 600); do
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true && return 0
        sleep 0.1
    done
    echo "nobody took $1" >&2
    return 1
}
# Milliseconds of processor time of a process, or of its thread of that name.
cpu_ms() {
    local stat=/proc/$1/stat
    if [ -n "${2:-}" ]; then
        for task in /proc/"$1"/task/*; do
            [ "$(cat "$task/comm" 2>/dev/null)" = "$2" ] && stat=$task/stat
        done
    fi
    awk '{ print ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"' }' "$stat"
}

daemon=$(owner_pid org.freedesktop.DBus)
# One run: the receiver RECEIVER (already owning NAME) gets the text.
measure() {
    local receiver=$1 name=$2 path=$3 interface=$4 pid=$5 out=$6
    local daemon0 thread0
    daemon0=$(cpu_ms "$daemon")
    thread0=$(cpu_ms "$pid" QDBusConnection)
    "$run" send "$name" "$path" "$interface" "$mib" >"$out" || true
    echo "cpu $(( $(cpu_ms "$daemon") - daemon0 )) $(( $(cpu_ms "$pid" QDBusConnection) - thread0 ))" >>"$out"
    echo "receiver $receiver" >>"$out"
}

for i in $(seq 1 "$runs"); do
    "$run" receive app.tessellarium.bench.Receiver >"$work/trivial-receiver-$i" &
    receiver=$!
    wait_for_name app.tessellarium.bench.Receiver
    measure trivial app.tessellarium.bench.Receiver /receiver app.tessellarium.bench.Receiver "$receiver" "$work/trivial-$i"
    gdbus call --session --dest app.tessellarium.bench.Receiver --object-path /receiver --method app.tessellarium.bench.Receiver.quit >/dev/null
    wait "$receiver"
    cat "$work/trivial-receiver-$i" >>"$work/trivial-$i"

    home="$work/home-$i"
    # Past its first start: the first start's tour animates and keeps a processor busy.
    mkdir -p "$home/.config/Tessellarium"
    mkdir -m 700 "$home/runtime"
    printf '[General]\nTSApplicationFirstLaunch=false\n' >"$home/.config/Tessellarium/Tessellarium.ini"
    HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
        "$build/bin/Tessellarium" >"$work/application-log-$i" 2>&1 &
    application=$!
    wait_for_name app.tessellarium.v4
    sleep 3
    measure application app.tessellarium.v4 /app/tessellarium/v4 app.tessellarium.v4.service "$application" "$work/application-$i"
    kill "$application"
    wait "$application" || true
done

python3 - "$work" "$runs" "$mib" <<'PY'
import sys
work, runs, mib = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def figures(path):
    sent = answered = arrived = held = None
    pings, cpu, name = [], None, None
    for line in open(path):
        word = line.split()
        if word[0] == "sent": sent = int(word[1])
        elif word[0] == "answered": answered = int(word[1])
        elif word[0] == "arrived": arrived = int(word[1])
        elif word[0] == "held": held = int(word[1])
        elif word[0] == "ping": pings.append((int(word[1]), int(word[2])))
        elif word[0] == "cpu": cpu = (word[1], word[2])
        elif word[0] == "receiver": name = word[1]
    during = [p for p in pings if sent <= p[0] < answered]
    after = [p for p in pings if p[0] >= answered]
    blocked = max(during, key=lambda p: p[1]) if during else (0, 0)
    return {
        "receiver": name,
        "answer": answered - sent,
        # A ping that queued behind the text is answered right after the
        # receiver read the text: its answer marks the arrival.
        "arrival": arrived - sent if arrived else blocked[0] + blocked[1] - sent,
        "waited": f"{blocked[1]} ({blocked[0] - sent}-{blocked[0] + blocked[1] - sent})",
        "after": max((p[1] for p in after), default=0),
        "held": held if held is not None else "-",
        "daemon": cpu[0], "thread": cpu[1],
    }
print(f"{mib} MiB text to compareText, a ping every 20 ms from another connection (milliseconds)")
columns = ["receiver", "arrival", "answer", "waited", "after", "held", "daemon", "thread"]
print(f"{'receiver':12}{'arrival':>9}{'answer':>9}  {'longest ping wait (sent-answered)':>34}{'after':>7}{'held':>6}{'bus cpu':>9}{'conn cpu':>10}")
for i in range(1, runs + 1):
    for role in ("trivial", "application"):
        f = figures(f"{work}/{role}-{i}")
        print(f"{f['receiver']:12}{f['arrival']:>9}{f['answer']:>9}  {f['waited']:>34}{f['after']:>7}{f['held']:>6}{f['daemon']:>9}{f['thread']:>10}")
PY
