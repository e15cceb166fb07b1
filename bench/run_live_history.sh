#!/usr/bin/env bash
# Times the live working-copy changeset's snapshot with 1 and with 1,000
# changed files beside git status, and the commit history to its first
# 1,000 commits and to its end beside git log, on one generated repository.
# See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/bench/gen_git_repository.py"
files=${FILES:-50000}
commits=${COMMITS:-100000}
repeats=${REPEATS:-5}
build=${BUILD_DIR:-$root/build}
repository=${REPOSITORY:-$build/bench-live-history}

cmake --build "$build" --target live-history-bench
stamp="$(sha256sum "$generator" | cut -d' ' -f1) $files $commits"
if [ "$(cat "$repository.generator" 2>/dev/null)" != "$stamp" ]; then
    echo "Writing the repository into $repository" >&2
    rm -rf "$repository" "$repository.generator"
    python3 "$generator" --out "$repository" --files "$files" --commits "$commits" --tags 10
    echo "$stamp" > "$repository.generator"
fi
# git as the service reads the repository: no system or user configuration.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null LC_ALL=C QT_QPA_PLATFORM=offscreen
unset GIT_DIR GIT_WORK_TREE
source "$root/bench/time_git.sh"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir

declare -A median count git_ms git_count
change_files() {
    git -C "$repository" checkout -q -- .
    git -C "$repository" ls-files | head -n "$1" | while read -r file; do echo changed >> "$repository/$file"; done || true
}
for changed in 1 1000; do
    change_files "$changed"
    while read -r name _ b c; do
        median[$name]=$b; count[$name]=$c
    done < <("$build/bench/live-history-bench" "$repository" live "$changed" "$repeats")
    read -r git_ms[live$changed] git_count[live$changed] < <(time_git status --porcelain=v2 --untracked-files=normal)
done
change_files 0
while read -r name _ b c; do
    median[$name]=$b; count[$name]=$c
done < <("$build/bench/live-history-bench" "$repository" history "$repeats")
read -r git_ms[history-1000] git_count[history-1000] < <(time_git log -n 1000 --format=%H)
read -r git_ms[history-all] git_count[history-all] < <(time_git log --format=%H)

echo "$(git --version), $files files, $commits commits, median of $repeats, $(nproc) processors," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-13s %-36s %9s %8s %6s %8s %8s\n' question "git command" "median ms" "git ms" ratio answer "git's"
row() {
    local ratio
    ratio=$(awk -v a="${median[$1]}" -v b="${git_ms[$1]}" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-13s %-36s %9s %8s %6s %8s %8s\n' "$1" "$2" "${median[$1]}" "${git_ms[$1]}" "$ratio" "${count[$1]}" "${git_count[$1]}"
}
row live1 "status --porcelain=v2 (1 change)" 
row live1000 "status --porcelain=v2 (1000 changes)"
row history-1000 "log -n 1000 --format=%H"
row history-all "log --format=%H"
echo "ratio: our median over git's median (below 1: faster than git); answer: items or commits, git's: lines"
