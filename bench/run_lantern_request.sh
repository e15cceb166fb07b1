#!/usr/bin/env bash
# Times a request of the helper program (TessellariumLantern) to the
# application's compareText service on a private session bus, beside
# `gdbus call` of the same method with the same arguments, and prints the
# ratio. Usage: bench/run_lantern_request.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
program="$build/bench/lantern-request-bench"
[ -x "$program" ] || { echo "build $program first (cmake --build $build --target lantern-request-bench)" >&2; exit 1; }
command -v gdbus >/dev/null || { echo "gdbus is missing (libglib2.0-bin)" >&2; exit 1; }
result=$(mktemp)
trap 'rm -f "$result"' EXIT
dbus-run-session -- "$program" --benchmark_format=json --benchmark_out="$result" --benchmark_out_format=json \
    --benchmark_min_time=2 >/dev/null
python3 - "$result" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours = runs["BM_LanternCompareTextRoundTrip"]["real_time"]
peer = runs["BM_GdbusCallCompareText"]["real_time"]
print(f"helper request round trip: {ours:10.1f} us")
print(f"gdbus call, same method:   {peer:10.1f} us")
print(f"ratio (gdbus / helper):    {peer / ours:10.1f}")
PY
