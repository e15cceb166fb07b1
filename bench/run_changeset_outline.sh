#!/usr/bin/env bash
# Times the changeset sidebar's file table and folder outline over a working
# copy with many changed files in many folders (every row laid out and
# painted, then one rebuild after one more file changes), beside
# `git status --porcelain` on the same working copy. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
folders=2000
per_folder=10
runs=3
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --folders) folders=${2:?--folders needs a value}; shift 2 ;;
        --files-per-folder) per_folder=${2:?--files-per-folder needs a value}; shift 2 ;;
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        -h|--help)
            echo "Usage: bench/run_changeset_outline.sh [--folders N] [--files-per-folder N] [--runs N] [--build-dir DIR]"
            exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIT_CONFIG_GLOBAL="$work/gitconfig" GIT_CONFIG_NOSYSTEM=1 LC_ALL=C
printf '[user]\n\tname = Bench\n\temail = bench@example.org\n' > "$GIT_CONFIG_GLOBAL"

copy="$work/copy"
mkdir -p "$copy"
python3 - "$copy" "$folders" "$per_folder" <<'PY'
import os, sys
root, folders, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for f in range(folders):
    folder = os.path.join(root, "area%d" % (f % 20), "module%d" % f)
    os.makedirs(folder, exist_ok=True)
    for n in range(per):
        with open(os.path.join(folder, "file%d.txt" % n), "w") as out:
            out.write("line one\nline two\n")
PY
git -C "$copy" init -q
git -C "$copy" add -A
git -C "$copy" commit -q -m first
find "$copy" -name '*.txt' -not -path '*/.git/*' -exec sh -c 'for f; do echo changed >> "$f"; done' _ {} +
echo "new" > "$copy/area0/module0/extra.txt"

status_times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    git -C "$copy" status --porcelain --untracked-files=no > "$work/status"
    status_times+=($(( ($(date +%s%N) - start) / 1000 )))
done
files=$(wc -l < "$work/status")
status_ms=$(printf '%s\n' "${status_times[@]}" | sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }')
echo "git status --porcelain: $files files, median ${status_ms} ms"

"$build/bench/changeset-outline-bench" "$copy" "area0/module0/extra.txt" "$runs" < "$work/status" | while read -r name first median rows; do
    ratio=$(awk -v b="$median" -v s="$status_ms" 'BEGIN { printf "%.2f", b / s }')
    echo "$name: first ${first} ms, median ${median} ms, ${rows} rows, ${ratio}x git status"
done
