#!/usr/bin/env bash
# Times the Git service beside the git commands that answer the same on one
# large generated repository. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/bench/gen_git_repository.py"

usage() {
    cat <<EOF
Usage: bench/run_git_service.sh [options]

Builds the tree if needed, writes the repository once (through git
fast-import), then times each question through the Git service
(git-service-bench) and with git: status against git status --porcelain=v2,
the history of HEAD against git rev-list, the changes of the last commit
against git diff-tree -r -M, the references of HEAD against git for-each-ref
--points-at, the commits after the first against git log --oneline FIRST..HEAD,
the history of the first file, renamed by the last commit, against git log
--oneline --follow. Median of the repeats; the service's first answer is shown too.

Options:
  --files N         files in the repository (default: 10000)
  --commits N       commits of the history (default: 100000)
  --tags N          light tags and branches (default: 2000)
  --repeats N       runs of each question (default: 5)
  --build-dir DIR   build tree to use (default: build)
  --repository DIR  where the repository is kept (default: BUILD-DIR/bench-git)
  -h, --help        show this help
EOF
}

files=10000
commits=100000
tags=2000
repeats=5
build="$root/build"
repository=""
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=${2:?}; shift 2 ;;
        --commits) commits=${2:?}; shift 2 ;;
        --tags) tags=${2:?}; shift 2 ;;
        --repeats) repeats=${2:?}; shift 2 ;;
        --build-dir) build=${2:?}; shift 2 ;;
        --repository) repository=${2:?}; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_git_service.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
for number in "$files" "$commits" "$tags" "$repeats"; do
    if ! [[ "$number" =~ ^[1-9][0-9]*$ ]]; then
        echo "run_git_service.sh: the counts take whole numbers" >&2
        exit 2
    fi
done

"$root/bench/install-peers.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! cmake --build "$build" --target git-service-bench; then
    echo "run_git_service.sh: the build failed; nothing was timed" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
repository=${repository:-$build/bench-git}

stamp="$(sha256sum "$generator" | cut -d' ' -f1) $files $commits $tags"
if [ "$(cat "$repository.generator" 2>/dev/null)" != "$stamp" ]; then
    echo "Writing the repository into $repository" >&2
    rm -rf "$repository" "$repository.generator"
    python3 "$generator" --out "$repository" --files "$files" --commits "$commits" --tags "$tags"
    echo "$stamp" > "$repository.generator"
fi

# git as the service reads the repository: no system or user configuration.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null LC_ALL=C
unset GIT_DIR GIT_WORK_TREE

source "$root/bench/time_git.sh"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir

head=$(git -C "$repository" rev-parse HEAD)
root_commit=$(git -C "$repository" rev-list --max-parents=0 HEAD)
# The generator's first file, which its last commit moves into renamed/.
file=renamed/dir00/file000000.txt

declare -A first median count
while read -r name f b c; do
    first[$name]=$f; median[$name]=$b; count[$name]=$c
done < <("$build/bench/git-service-bench" "$repository" "$repeats" "$root_commit" "$file")

read -r g_status n_status < <(time_git status --porcelain=v2 --untracked-files=normal)
read -r g_history n_history < <(time_git rev-list HEAD)
read -r g_changes n_changes < <(time_git diff-tree --no-commit-id -r -M "$head")
read -r g_refs n_refs < <(time_git for-each-ref --points-at "$head")
read -r g_range n_range < <(time_git log --oneline "$root_commit..HEAD")
read -r g_file n_file < <(time_git log --oneline --follow -- "$file")

echo
echo "$(git --version), libgit2 $(dpkg-query -W -f '${Version}' libgit2-1.5 2>/dev/null || echo '?')," \
     "$files files, $commits commits, $((tags + 3)) references, median of $repeats, $(nproc) processors," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-11s %-30s %9s %9s %8s %6s %8s %8s\n' question "git command" "first ms" "median ms" "git ms" ratio answers "git's"
row() {
    local name=$1 command=$2 git_ms=$3 git_count=$4 ratio
    ratio=$(awk -v a="${median[$name]}" -v b="$git_ms" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-11s %-30s %9s %9s %8s %6s %8s %8s\n' "$name" "$command" "${first[$name]}" "${median[$name]}" \
        "$git_ms" "$ratio" "${count[$name]}" "$git_count"
}
row status "status --porcelain=v2" "$g_status" "$n_status"
row history "rev-list HEAD" "$g_history" "$n_history"
row changes "diff-tree -r -M HEAD" "$g_changes" "$n_changes"
row references "for-each-ref --points-at HEAD" "$g_refs" "$n_refs"
row range "log --oneline FIRST..HEAD" "$g_range" "$n_range"
row file "log --oneline --follow FILE" "$g_file" "$n_file"
echo "ratio: the service's median over git's median (below 1: the service is faster); answers: records the service sent, lines git printed"
