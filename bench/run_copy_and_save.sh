#!/usr/bin/env bash
# A text of 200 MB compared with a copy changed at its start and at its end:
# the program's start to the changes on screen, then "Copy B to A" on the
# first change and File > Save, each timed to its result on screen with the
# longest time the event loop went unanswered, beside diff and a plain copy
# of the same files. See bench/README.md.
# Usage: bench/run_copy_and_save.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"
build=$(cd "${1:-$root/build}" && pwd)
megabytes=${2:-200}
bench="$build/bench/launch-to-paint-bench"
require_built "$bench"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Numbered lines of about 60 bytes; B changes the first line and the last.
awk -v bytes="$((megabytes * 1024 * 1024))" 'BEGIN {
    for (n = 1; total < bytes; ++n) {
        line = sprintf("line %d of a long text, with words the comparison must look at", n)
        print line
        total += length(line) + 1
    }
}' >"$scratch/a.txt"
{ echo "a first line that only B has"; sed '$s/$/ and more/' "$scratch/a.txt"; } >"$scratch/b.txt"
# Only A is edited: B's file must come out of the save as it went in.
cp "$scratch/b.txt" "$scratch/b-before.txt"
echo "$(wc -l <"$scratch/a.txt") lines, $megabytes MiB, changed at the start and the end; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/time -f "diff: %e s, peak %M KB" diff "$scratch/a.txt" "$scratch/b.txt" >/dev/null 2>"$scratch/diff.err" || true
tail -n1 "$scratch/diff.err"
/usr/bin/time -f "cp and sync: %e s" sh -c "cp '$scratch/b.txt' '$scratch/copy.txt' && sync '$scratch/copy.txt'" 2>&1
# The page cache is warm for both.
"$root/tests/support/run-under-xvfb.sh" "$bench" --started-at "$(date +%s%N)" --copy-b-to-a-and-save \
    --pair "$scratch/a.txt" "$scratch/b.txt" || echo "a step did not reach the screen in time"
cmp -s "$scratch/a.txt" <(sed '$s/ and more$//' "$scratch/b-before.txt") \
    && echo "A holds B's first line, its own last line: saved as chosen" || echo "A does not hold what was chosen"
cmp -s "$scratch/b.txt" "$scratch/b-before.txt" \
    && echo "B is unchanged: only the edited side was written" || echo "B CHANGED: the save wrote the side that was not edited"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
