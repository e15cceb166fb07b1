#!/usr/bin/env bash
# Times a three-letter, case-insensitive literal search over texts A, B and
# merged of 10 MB and 100 MB: the text search controller (textsearch-bench)
# beside rg -i -F -c and grep -i -F -c on the same three files at once.
# See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
pattern=ent
inputs="$build/bench-search-texts"

"$root/bench/install-peers.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! cmake --build "$build" --target textsearch-bench --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"; then
    echo "run_text_search.sh: the build failed; nothing was timed" >&2
    exit 1
fi
python3 "$root/bench/gen_search_texts.py" --out "$inputs" --sizes 10,100

# The best of three runs of a command, in milliseconds (the files are in the page cache after the first).
# The output goes to a file: GNU grep stops at the first match when it writes to /dev/null.
best_ms() {
    local best=""
    for _ in 1 2 3; do
        local start end ms
        start=$(date +%s%N)
        "$@" >"$counts" || [ $? -eq 1 ]
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

json=$(mktemp)
counts=$(mktemp)
trap 'rm -f "$json" "$counts"' EXIT
TS_TEXT_SEARCH_INPUTS="$inputs" "$build/bench/textsearch-bench" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$json"

# The median of the three runs that textsearch-bench made of a case, in milliseconds.
ours() {
    python3 - "$json" "$1" <<'PY'
import json, sys
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("run_name") == sys.argv[2] and run.get("aggregate_name") == "median":
        print(round(run["real_time"]))
PY
}

printf '| size | ours: A, B, merged (ms) | rg -i -F -c (ms) | grep -i -F -c (ms) | ours / rg | ours / grep | one text searched (ms) | one text scanned without folding (ms) |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for size in 10 100; do
    files=("$inputs/$size.a.txt" "$inputs/$size.b.txt" "$inputs/$size.merged.txt")
    controller=$(ours "BM_SearchABAndMerged/$size/real_time")
    one=$(ours "BM_SearchOneText/$size/real_time")
    scan=$(ours "BM_ScanOneTextWithoutFolding/$size/real_time")
    rg_ms=$(best_ms rg -i -F -c "$pattern" "${files[@]}")
    grep_ms=$(best_ms grep -i -F -c "$pattern" "${files[@]}")
    printf '| %s MB | %s | %s | %s | %s | %s | %s | %s |\n' "$size" "$controller" "$rg_ms" "$grep_ms" \
        "$(python3 -c "print(f'{$controller / max($rg_ms, 1):.1f}')")" \
        "$(python3 -c "print(f'{$controller / max($grep_ms, 1):.1f}')")" "$one" "$scan"
done
