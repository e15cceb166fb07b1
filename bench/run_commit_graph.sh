#!/usr/bin/env bash
# Times a long history's commit graph layout, its commit list rows, one
# filter keystroke and the list streamed in batch by batch beside git log
# --oneline --graph and git log --oneline on one generated repository of
# merged topic branches. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
commits=${COMMITS:-100000}
repeats=${REPEATS:-5}
build=${BUILD_DIR:-$root/build}
repository=${REPOSITORY:-$build/bench-history-graph}

cmake --build "$build" --target commit-graph-bench
source "$root/bench/history_repository.sh"
ensure_history_repository
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null LC_ALL=C QT_QPA_PLATFORM=offscreen
unset GIT_DIR GIT_WORK_TREE
source "$root/bench/time_git.sh"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir

declare -A median count
while read -r name _ b c; do
    median[$name]=$b; count[$name]=$c
done < <("$build/bench/commit-graph-bench" "$repository" "$repeats")
read -r graph_ms graph_lines < <(time_git log --oneline --graph)
read -r oneline_ms oneline_lines < <(time_git log --oneline)

echo "$(git --version), $commits commits, median of $repeats, $(nproc) processors," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "read through the commit history once: ${median[read]} ms, ${count[read]} commits"
printf '%-17s %9s %8s %6s %8s %6s %8s\n' step "median ms" "graph" ratio oneline ratio answer
row() {
    local graph oneline
    graph=$(awk -v a="${median[$1]}" -v b="$graph_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    oneline=$(awk -v a="${median[$1]}" -v b="$oneline_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-17s %9s %8s %6s %8s %6s %8s\n' "$1" "${median[$1]}" "$graph_ms" "$graph" "$oneline_ms" "$oneline" "${count[$1]}"
}
row graph-layout
row rows
row filter-keystroke
row streamed-list
echo "graph: git log --oneline --graph ms ($graph_lines lines), oneline: git log --oneline ms ($oneline_lines lines);"
echo "ratio: our median over git's median (below 1: faster than git); answer: lane count or rows"
