#!/usr/bin/env bash
# The folder scan's ignore patterns (six presets and 20 of a user's) matched
# against 200,000 paths below a generated tree (build/bench/ignore-patterns-bench)
# beside `find -iregex` with the same expressions as one alternation over the
# same tree on disk. Prints both times, the counts and their ratio.
# See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/tree" "$work/paths.txt" <<'PY'
import os, random, sys
tree, listing = sys.argv[1], sys.argv[2]
random.seed(11)
folders = ["src", "lib", "docs", "include", "assets", "node_modules", "build", "dist", "target", ".git",
           "__pycache__", ".cache", "tests", "tools", "coverage", ".idea", "app", "core", "ui", "data"]
names = ["main", "util", "view", "model", "index", "parser", "layout", "window", "cache", "image"]
exts = [".c", ".cpp", ".h", ".py", ".pyc", ".o", ".js", ".min.js", ".log", ".txt", ".md", ".json", ".bak", ".swp",
        ".class", ".png", ".tmp", ".orig", ".rej", ".rs"]
paths = []
folder_paths = []
while len(paths) < 200000:
    depth = random.randint(1, 5)
    folder = "/".join(random.choice(folders) + (str(random.randint(0, 20)) if random.random() < 0.5 else "")
                      for _ in range(depth))
    folder_paths.append(folder)
    for _ in range(random.randint(5, 40)):
        paths.append(f"/{folder}/{random.choice(names)}{random.randint(0, 999)}{random.choice(exts)}")
paths = sorted(set(paths))[:200000]
for path in paths:
    full = tree + path
    os.makedirs(os.path.dirname(full), exist_ok=True)
    open(full, "w").close()
with open(listing, "w") as out:
    out.write("\n".join(paths) + "\n")
PY

patterns='.*\.h$|/\.(git|hg|svn)|/(thumbs\.db|desktop\.ini)$|/\.DS_Store$|/build|.*\.app$|/node_modules|\.o$|\.pyc$|/tmp[0-9]+/|~$|\.swp$|/\.cache/|\.log$|/dist/|/target/|\.class$|/__pycache__|\.bak$|\.orig$|\.rej$|/\.idea/|/\.vscode/|\.min\.js$|/coverage/|\.tmp$'

for run in 1 2 3; do
    "$build/bench/ignore-patterns-bench" "$work/paths.txt"
    start=$(date +%s.%N)
    found=$(cd "$work/tree" && find . -type f -regextype posix-extended -iregex "\.(.*($patterns).*)" | wc -l)
    end=$(date +%s.%N)
    echo "find -iregex: $found matched, $(echo "$end - $start" | bc) s"
done
