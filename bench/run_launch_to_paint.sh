#!/usr/bin/env bash
# Times the shipped program from its start to a comparison's texts and its
# changes on screen, with peak memory, beside git's word diff of the same
# pair, on a private virtual X server, window manager and session bus. See
# bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_launch_to_paint.sh [options] [FILE_A FILE_B]
       bench/run_launch_to_paint.sh [--build-dir DIR] --folders A B

On a private Xvfb, for each pair: starts build/bin/Tessellarium FILE_A FILE_B
as a returning user does and reports the milliseconds from just before its
start to the moments it stamps (TESSELLARIUM_PAINT_STAMPS): (a) both panes
showing their texts and (b) both panes showing the changes, and its peak
resident memory at (b); then times git diff --no-index --word-diff=porcelain
on the same pair. Each pair is run once untimed first.

With two files, that pair is measured; otherwise generated pairs of the given
sizes (a change every 100 lines).

With --folders, every file pair that differs between the two folders (files
present on both sides, text only: no NUL byte, valid UTF-8) is opened once,
each run stopping at (b); each row gives (b), the peak memory at (b), git's
word-diff time and memory, and the ratio of (b) to git's time. Printed at the
end: the worst and the median ratio, and how many pairs showed their changes
no later than git's time plus 1.0 s and took at most 3 times git's peak
memory plus 200 MiB.

Options:
  --sizes LIST      comma-separated line counts (default: 1000,1000000)
  --runs N          runs per pair (default: 3; the folder mode runs each pair once)
  --folders A B     every differing text file pair of the folders A and B
  --build-dir DIR   build tree with the program (default: build)
  -h, --help        show this help
EOF
}

sizes=1000,1000000
runs=3
build="$root/build"
files=()
folders=()
while [ $# -gt 0 ]; do
    case "$1" in
        --folders) folders=("$(cd "${2:?--folders needs two folders}" && pwd)" "$(cd "${3:?--folders needs two folders}" && pwd)"); shift 3 ;;
        --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        -*) echo "run_launch_to_paint.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
        *) files+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
    esac
done
if [ ${#files[@]} -ne 0 ] && [ ${#files[@]} -ne 2 ]; then
    echo "run_launch_to_paint.sh: give two files or none" >&2
    exit 2
fi
for file in "${files[@]}"; do
    [ -f "$file" ] || { echo "run_launch_to_paint.sh: $file is not a file" >&2; exit 2; }
done
build=$(cd "$build" && pwd)
program="$build/bin/Tessellarium"
require_built "$program"

# Everything runs on one private server; the script starts it and runs itself there.
if [ -z "${inside:-}" ]; then
    if [ ${#folders[@]} -eq 2 ]; then
        exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb --build-dir "$build" --folders "${folders[@]}"
    fi
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb \
        --sizes "$sizes" --runs "$runs" --build-dir "$build" "${files[@]}"
fi

scratch=$(mktemp -d)
trap 'stop_application; rm -rf "$scratch"' EXIT
use_returning_home

# Lines of about 40 characters; B differs from A on every 100th line: a word
# changed, a line inserted or a line deleted in turn.
write_pair() {
    local folder=$1 lines=$2
    mkdir -p "$folder"
    awk -v n="$lines" -v a="$folder/a.txt" -v b="$folder/b.txt" 'BEGIN {
        for (line = 0; line < n; ++line) {
            text = "    value_" (line % 977) " = compute(item_" line ", offset);"
            print text > a
            if (line % 100 != 50) { print text > b; continue }
            kind = changes++ % 3
            if (kind == 0) { changed = text; sub("compute", "estimate", changed); print changed > b }
            else if (kind == 1) { print text > b; print "    log(\"inserted at " line "\");" > b }
        }
    }'
}

# git's word diff of the pair, run from / so that it finds no repository:
# "MILLISECONDS PEAK_KIB", or "never never" when it failed. Exit status 1 means "differ".
run_git() {
    local a=$1 b=$2 status=0
    (cd / && /usr/bin/time -o "$scratch/time" -f '%e %M %x' \
        git diff --no-index --word-diff=porcelain "$a" "$b" >/dev/null 2>"$scratch/git.err") || status=$?
    local wall kib exit_status
    read -r wall kib exit_status < <(tail -n1 "$scratch/time")
    if [ "$exit_status" != 0 ] && [ "$exit_status" != 1 ]; then
        echo "  git word-diff failed ($exit_status): $(head -c 300 "$scratch/git.err")" >&2
        echo "never never"
        return
    fi
    awk -v s="$wall" -v k="$kib" 'BEGIN { printf "%.0f %d\n", s * 1000, k }'
}

mebibytes() { [ "$1" = never ] || [ "$1" = - ] && echo "$1" || awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

measure_pair() {
    local label=$1 a=$2 b=$3 results="$scratch/results"
    echo
    echo "== $label ($(wc -l <"$a") and $(wc -l <"$b") lines; $(du -h "$a" | cut -f1) and $(du -h "$b" | cut -f1))"
    # Once untimed: the files, libraries and fonts in the page cache.
    run_ours_cold "$a" "$b" >/dev/null
    : >"$results"
    printf '%-6s %10s %12s %9s %8s %8s   %s\n' run "(a) texts" "(b) changes" "peak MiB" "git ms" "git MiB" "load average"
    for run in $(seq 1 "$runs"); do
        local texts changes peak git_ms git_kib
        read -r texts changes peak < <(run_ours_cold "$a" "$b")
        read -r git_ms git_kib < <(run_git "$a" "$b")
        echo "$texts $changes $peak $git_ms $git_kib" >>"$results"
        printf '%-6s %10s %12s %9s %8s %8s   %s\n' "$run" "$texts" "$changes" "$(mebibytes "$peak")" "$git_ms" \
            "$(mebibytes "$git_kib")" "$(load)"
    done
    printf '%-6s %10s %12s %9s %8s %8s   (%s runs never showed the changes)\n' median "$(column_median "$results" 1)" \
        "$(column_median "$results" 2)" "$(mebibytes "$(column_median "$results" 3)")" "$(column_median "$results" 4)" \
        "$(mebibytes "$(column_median "$results" 5)")" "$(failures "$results" 2)"
}

# Folder mode: see the usage.
measure_folders() {
    local left=$1 right=$2 relative count=0 skipped=0
    : > "$scratch/rows"
    while IFS= read -r -d '' relative; do
        relative=${relative#./}
        local a="$left/$relative" b="$right/$relative"
        [ -f "$b" ] || continue
        cmp -s "$a" "$b" && continue
        if grep -qaP '\x00' "$a" "$b" || ! iconv -f UTF-8 -t UTF-8 "$a" >/dev/null 2>&1 \
            || ! iconv -f UTF-8 -t UTF-8 "$b" >/dev/null 2>&1; then
            skipped=$((skipped + 1))
            continue
        fi
        count=$((count + 1))
        cat "$a" "$b" >/dev/null
        local changes peak git_ms git_kib
        read -r _ changes peak < <(run_ours_cold "$a" "$b")
        read -r git_ms git_kib < <(run_git "$a" "$b")
        if [ "$changes" = never ] || [ "$git_ms" = never ]; then
            echo "  $relative: no changes on screen within 120 s, or git failed" >&2
            changes=-1 peak=-1 git_ms=0 git_kib=0
        fi
        local wall kib=$git_kib
        peak=$(awk -v k="$peak" 'BEGIN { print (k < 0) ? -1 : k / 1024 }')
        wall=$(awk -v m="$git_ms" 'BEGIN { print m / 1000 }')
        awk -v c="$changes" -v p="$peak" -v w="$wall" -v k="$kib" -v n="$relative" 'BEGIN {
            g = w * 1000; gm = k / 1024
            ratio = (c < 0) ? 1e9 : (g > 0 ? c / g : c)
            ok = (c >= 0 && c <= g + 1000 && p <= 3 * gm + 200) ? "yes" : "no"
            printf "%.2f\t%d\t%.1f\t%d\t%.1f\t%s\t%s\n", ratio, c, p, g, gm, ok, n
        }' >> "$scratch/rows"
        tail -n1 "$scratch/rows" | awk -F'\t' '{ printf "  %8s %8s ms %7s MiB   git %6s ms %7s MiB  %-3s %s\n", $1, $2, $3, $4, $5, $6, $7 }'
    done < <(cd "$left" && find . -type f -print0 | sort -z)
    echo
    if [ "$count" -eq 0 ]; then
        echo "No differing text files in $left and $right."
        return
    fi
    echo "Folder mode: $left against $right, $count differing text file pairs ($skipped binary or non-UTF-8 pairs skipped)"
    echo "The slowest pairs against git word-diff ((b) ms and MiB, git word-diff ms and MiB, goals met):"
    sort -g -r "$scratch/rows" | head -n 10 | awk -F'\t' '{ printf "  %8s %8s ms %7s MiB   git %6s ms %7s MiB  %-3s %s\n", $1, $2, $3, $4, $5, $6, $7 }'
    sort -g -r "$scratch/rows" | awk -F'\t' '{ r[NR] = $1; if ($6 == "yes") met++ } END {
        n = NR; median = (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
        printf "Worst ratio of (b) to git word-diff %.2f, median %.2f\n", r[1], median
        printf "Pairs with changes on screen within git word-diff + 1.0 s and peak memory within 3x git + 200 MiB: %d of %d\n", met, n
    }'
}

echo "$(nproc) processors; $(git --version)"
if [ ${#folders[@]} -eq 2 ]; then
    echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
    measure_folders "${folders[0]}" "${folders[1]}"
elif [ ${#files[@]} -eq 2 ]; then
    measure_pair "given pair" "${files[0]}" "${files[1]}"
else
    IFS=, read -r -a size_list <<<"$sizes"
    for lines in "${size_list[@]}"; do
        pair="$scratch/pair-$lines"
        write_pair "$pair" "$lines"
        measure_pair "$lines lines, a change every 100 lines" "$pair/a.txt" "$pair/b.txt"
    done
fi
echo
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
