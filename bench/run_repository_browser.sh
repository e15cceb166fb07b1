#!/usr/bin/env bash
# Times a repository detail page's questions to the Git service beside the git
# commands that answer the same, on a generated repository. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/bench/gen_git_repository.py"
files=${FILES:-50000}
changed=${CHANGED:-500}
commits=${COMMITS:-2000}
repeats=${REPEATS:-5}
build=${BUILD_DIR:-$root/build}
repository=${REPOSITORY:-$build/bench-repository-browser}

cmake --build "$build" --target repository-browser-bench
stamp="$(sha256sum "$generator" | cut -d' ' -f1) $files $commits"
if [ "$(cat "$repository.generator" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$repository" "$repository.generator"
    python3 "$generator" --out "$repository" --files "$files" --commits "$commits" --tags 10
    echo "$stamp" > "$repository.generator"
fi
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null LC_ALL=C
unset GIT_DIR GIT_WORK_TREE
git -C "$repository" checkout -q -- .
# The first tracked files get a change each.
git -C "$repository" ls-files | head -n "$changed" | while read -r file; do echo changed >> "$repository/$file"; done || true

source "$root/bench/time_git.sh"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir

declare -A median count
while read -r name _ b c; do
    median[$name]=$b; count[$name]=$c
done < <("$build/bench/repository-browser-bench" "$repository" "$repeats")
read -r g_status n_status < <(time_git status --porcelain=v2)
read -r g_100 n_100 < <(time_git log -n 100 --format=%H%x00%an%x00%s)
read -r g_1000 n_1000 < <(time_git log -n 1000 --format=%H%x00%an%x00%s)

echo "$(git --version), $files files with $changed changed, $commits commits, median of $repeats, $(nproc) processors"
printf '%-12s %-34s %9s %8s %6s %8s %8s\n' question "git command" "median ms" "git ms" ratio answer "git's"
row() {
    local ratio
    ratio=$(awk -v a="${median[$1]}" -v b="$3" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-12s %-34s %9s %8s %6s %8s %8s\n' "$1" "$2" "${median[$1]}" "$3" "$ratio" "${count[$1]}" "$4"
}
row counts "status --porcelain=v2" "$g_status" "$n_status"
row history100 "log -n 100 --format=..." "$g_100" "$n_100"
row history1000 "log -n 1000 --format=..." "$g_1000" "$n_1000"
echo "ratio: the service's median over git's median (below 1: faster than git)"
