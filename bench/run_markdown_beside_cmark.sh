#!/usr/bin/env bash
# Markdown styling of 3,000 commit messages (build/bench/markdown-style-bench:
# parse, style, lay into a text document) beside the cmark program turning
# the same files into HTML in one call (its parse and render throughput; a
# program started per message would time process start-up instead).
# See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import random, sys
folder = sys.argv[1]
random.seed(7)
words = "parser layout window merge folder image text pane scroll change line offset cache worker thread".split()
def sentence(n):
    picked = [random.choice(words) for _ in range(n)]
    if random.random() < 0.4:
        picked[random.randrange(n)] = "`" + random.choice(words) + "()`"
    if random.random() < 0.3:
        picked[random.randrange(n)] = "*" + random.choice(words) + "*"
    if random.random() < 0.2:
        picked[random.randrange(n)] = "**" + random.choice(words) + "**"
    return " ".join(picked)
for index in range(3000):
    parts = [sentence(random.randint(4, 9)).capitalize()]
    for _ in range(random.randint(0, 3)):
        kind = random.random()
        if kind < 0.4:
            parts.append("\n".join(sentence(random.randint(8, 14)) for _ in range(random.randint(1, 3))))
        elif kind < 0.65:
            parts.append("\n".join(f"- {sentence(random.randint(3, 8))}" for _ in range(random.randint(2, 5))))
        elif kind < 0.8:
            parts.append("\n".join(f"{n}. {sentence(random.randint(3, 8))}" for n in range(1, random.randint(3, 5))))
        elif kind < 0.9:
            parts.append("```\n" + "\n".join(f"    {random.choice(words)}({n});" for n in range(random.randint(2, 6))) + "\n```")
        else:
            parts.append(f"## {sentence(3)}\n\n> {sentence(6)}")
    with open(f"{folder}/{index:04d}.md", "w") as out:
        out.write("\n\n".join(parts) + "\n")
PY

for run in 1 2 3; do
    "$build/bench/markdown-style-bench" "$work"
    start=$(date +%s.%N)
    cmark "$work"/*.md > /dev/null
    end=$(date +%s.%N)
    echo "cmark, all 3000 files in one call: $(echo "($end - $start) * 1000" | bc) ms"
done
