#!/usr/bin/env bash
# Times the commits between a changeset's two sides, two branches each
# COMMITS commits from where they parted, with the right side's own commits
# and with both sides', beside git rev-list. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/bench/gen_diverged_repository.py"
commits=${COMMITS:-10000}
repeats=${REPEATS:-5}
build=${BUILD_DIR:-$root/build}
repository=${REPOSITORY:-$build/bench-diverged}

cmake --build "$build" --target changeset-history-bench
stamp="$(sha256sum "$generator" | cut -d' ' -f1) $commits"
if [ "$(cat "$repository.generator" 2>/dev/null)" != "$stamp" ]; then
    echo "Writing the repository into $repository" >&2
    rm -rf "$repository" "$repository.generator"
    python3 "$generator" --out "$repository" --commits "$commits"
    echo "$stamp" > "$repository.generator"
fi
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null LC_ALL=C QT_QPA_PLATFORM=offscreen
unset GIT_DIR GIT_WORK_TREE
source "$root/bench/time_git.sh"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir

declare -A median count
while read -r name _ b c; do
    median[$name]=$b; count[$name]=$c
done < <("$build/bench/changeset-history-bench" "$repository" left right "$repeats")
read -r right_ms right_lines < <(time_git rev-list left..right)
read -r screen_ms screen_lines < <(time_git_head 100 log --oneline left..right)
read -r log_ms log_lines < <(time_git log --oneline left..right)
read -r left_ms left_lines < <(time_git rev-list right..left)
both_ms=$((right_ms + left_ms))

echo "$(git --version), two branches $commits commits from their fork, median of $repeats, $(nproc) processors," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-19s %-40s %9s %8s %6s %8s %8s\n' mode "git command" "median ms" "git ms" ratio answer "git's"
row() {
    local ratio
    ratio=$(awk -v a="${median[$1]}" -v b="$3" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-19s %-40s %9s %8s %6s %8s %8s\n' "$1" "$2" "${median[$1]}" "$3" "$ratio" "${count[$1]}" "$4"
}
row right-side "rev-list left..right" "$right_ms" "$right_lines"
row both-sides "rev-list left..right + right..left" "$both_ms" "$((right_lines + left_lines))"
row sidebar-first-rows "log --oneline left..right | head -100" "$screen_ms" "$screen_lines"
row sidebar-complete "log --oneline left..right" "$log_ms" "$log_lines"
echo "ratio: our median over git's median (below 1: faster than git); answer: commits listed, git's: lines;"
echo "sidebar rows: the changeset window's commit-history sidebar, offscreen, painted with its first rows and with all"
