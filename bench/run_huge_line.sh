#!/usr/bin/env bash
# A text file of one line of a gigabyte compared with a short file: the
# program's start to both texts and the change on screen, the longest time
# its event loop went unanswered meanwhile and its peak memory, beside diff
# and cmp of the same pair. See bench/README.md.
# Usage: bench/run_huge_line.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"
build=$(cd "${1:-$root/build}" && pwd)
megabytes=${2:-1024}
bench="$build/bench/launch-to-paint-bench"
require_built "$bench"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Words of a prose line, so that the line wraps where a reader's would; no line break.
(set +o pipefail; yes 'the quick brown fox jumps over the lazy dog and' | tr '\n' ' ' | head -c "$((megabytes * 1024 * 1024))") >"$scratch/line.txt"
printf 'the quick brown fox\n' >"$scratch/short.txt"
echo "one line of $megabytes MiB beside a short file; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

for peer in cmp diff; do
    /usr/bin/time -f "$peer: %e s, peak %M KB" "$peer" "$scratch/line.txt" "$scratch/short.txt" >/dev/null 2>"$scratch/$peer.err" || true
    tail -n1 "$scratch/$peer.err"
done
# The page cache is warm for both.
"$root/tests/support/run-under-xvfb.sh" "$bench" --started-at "$(date +%s%N)" --until-changes \
    --pair "$scratch/line.txt" "$scratch/short.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
