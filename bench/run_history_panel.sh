#!/usr/bin/env bash
# Times the file history panel on the file every commit changes and a commit
# list of every commit, beside git log --oneline --follow -- FILE and git log
# --oneline, on HV5's generated repository of merged topic branches. See
# bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
commits=${COMMITS:-100000}
repeats=${REPEATS:-3}
build=${BUILD_DIR:-$root/build}
repository=${REPOSITORY:-$build/bench-history-graph}
file=history.txt

cmake --build "$build" --target history-panel-bench
source "$root/bench/history_repository.sh"
ensure_history_repository
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null LC_ALL=C QT_QPA_PLATFORM=offscreen
unset GIT_DIR GIT_WORK_TREE
source "$root/bench/time_git.sh"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir

read -r follow_ms follow_lines < <(time_git log --oneline --follow -- "$file")
read -r screen_ms screen_lines < <(time_git_head 100 log --oneline --follow -- "$file")
read -r oneline_ms oneline_lines < <(time_git log --oneline)
declare -A median count
while read -r name _ b c; do
    median[$name]=$b; count[$name]=$c
done < <("$build/bench/history-panel-bench" "$repository" "$file" "$repeats" "topic 12" "$follow_lines")

echo "$(git --version), $commits commits, median of $repeats, $(nproc) processors," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %9s %9s %6s %8s\n' step "median ms" "git ms" ratio answer
row() {
    local ratio
    ratio=$(awk -v a="${median[$1]}" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-22s %9s %9s %6s %8s\n' "$1" "${median[$1]}" "$2" "$ratio" "${count[$1]}"
}
row panel-first-rows "$screen_ms"
row panel-complete "$follow_ms"
row panel-longest-gap "-"
row list-first-paint "$oneline_ms"
row list-filter-keystroke "$oneline_ms"
row list-scroll-to-end "$oneline_ms"
echo "git: its first $screen_lines lines of git log --oneline --follow -- $file for the panel's first rows, all $follow_lines for"
echo "the complete panel, git log --oneline ($oneline_lines lines) for the list;"
echo "ratio: our median over git's median (below 1: faster than git); panel-longest-gap: the longest the window did not answer while the panel loaded"
