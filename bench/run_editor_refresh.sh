#!/usr/bin/env bash
# Times a full refresh of the text editor helper over 15 editors with stub
# launchers (each check runs `which` and the launcher's version query, all at
# once) beside a shell script that runs the same checks one after another,
# and prints the ratio. Usage: bench/run_editor_refresh.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
program="$build/bench/editor-refresh-bench"
[ -x "$program" ] || { echo "build $program first (cmake --build $build --target editor-refresh-bench)" >&2; exit 1; }
result=$(mktemp)
trap 'rm -f "$result"' EXIT
"$program" --benchmark_format=json --benchmark_out="$result" --benchmark_out_format=json --benchmark_min_time=2 >/dev/null
python3 - "$result" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours = runs["BM_EditorHelperFullRefresh/real_time"]["real_time"]
peer = runs["BM_ShellChecksOneAfterAnother/real_time"]["real_time"]
print(f"helper refresh, 15 editors: {ours:8.1f} ms")
print(f"shell, one after another:   {peer:8.1f} ms")
print(f"ratio (shell / helper):     {peer / ours:8.1f}")
PY
