#!/usr/bin/env bash
# Times a comparison from the program's start to its texts and its changes on
# screen, with peak memory, beside git's word diff of the same pair, on a
# private virtual X server. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_launch_to_paint.sh [options] [FILE_A FILE_B]
       bench/run_launch_to_paint.sh [--build-dir DIR] --folders A B

On a private Xvfb, for each pair: starts build/bench/launch-to-paint-bench
(the program's start-up, then the pair opened as the program opens it) and
reports the milliseconds from its start to (a) both panes showing their texts
and (b) both panes showing the changes, and its peak resident memory; then
times git diff --no-index --word-diff=porcelain on the same pair.

With two files, that pair is measured; otherwise generated pairs of the given
sizes (a change every 100 lines).

With --folders, every file pair that differs between the two folders (files
present on both sides, text only: no NUL byte, valid UTF-8) is opened once in
the real window, each run stopping at (b); each row gives (b), the peak
memory at (b), git's word-diff time and memory, and the ratio of (b) to
git's time. Printed at the end: the worst and the median ratio, and how many
pairs showed their changes no later than git's time plus 1.0 s and took at
most 3 times git's peak memory plus 200 MiB.

Options:
  --sizes LIST      comma-separated line counts (default: 1000,1000000)
  --runs N          runs per pair (default: 3; the folder mode runs each pair once)
  --folders A B     every differing text file pair of the folders A and B
  --build-dir DIR   build tree with the benchmark (default: build)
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
bench="$build/bench/launch-to-paint-bench"
require_built "$bench"

# Everything runs on one private server; the script starts it and runs itself there.
if [ -z "${inside:-}" ]; then
    if [ ${#folders[@]} -eq 2 ]; then
        exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb --build-dir "$build" --folders "${folders[@]}"
    fi
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb \
        --sizes "$sizes" --runs "$runs" --build-dir "$build" "${files[@]}"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The user's and the system's git configuration (diff algorithm, external diff
# tools, …) would change what git is asked to do, so neither is read.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
unset GIT_EXTERNAL_DIFF GIT_DIFF_OPTS

now_ns() { date +%s%N; }

# One run of the program on the pair: its report, or why it failed.
run_program() {
    local a=$1 b=$2 status=0
    "$bench" --started-at "$(now_ns)" --pair "$a" "$b" >"$scratch/bench.out" 2>"$scratch/bench.err" || status=$?
    tail -n +2 "$scratch/bench.out"
    # The figures stand once printed; a failure while closing afterwards is reported, not hidden.
    [ "$status" = 0 ] || echo "   (exit status $status: $(grep -v makeDocumentForInvocation "$scratch/bench.err" | tail -c 300))"
}

# git's word diff of the pair, run from / so that it finds no repository:
# wall milliseconds and peak resident memory. Exit status 1 means "differ".
run_git() {
    local a=$1 b=$2 status=0
    (cd / && /usr/bin/time -o "$scratch/time" -f '%e %M %x' \
        git diff --no-index --word-diff=porcelain "$a" "$b" >/dev/null 2>"$scratch/git.err") || status=$?
    local wall kib exit_status
    read -r wall kib exit_status < <(tail -n1 "$scratch/time")
    if [ "$exit_status" != 0 ] && [ "$exit_status" != 1 ]; then
        echo "  git word-diff failed ($exit_status): $(head -c 300 "$scratch/git.err")"
        return
    fi
    awk -v s="$wall" -v k="$kib" 'BEGIN { printf "  git word-diff: %8.0f ms, peak %.1f MiB\n", s * 1000, k / 1024 }'
}

measure_pair() {
    local label=$1 a=$2 b=$3
    echo
    echo "== $label ($(wc -l <"$a") and $(wc -l <"$b") lines; $(du -h "$a" | cut -f1) and $(du -h "$b" | cut -f1))"
    # Both files once from the disk, so that every run reads them from memory.
    cat "$a" "$b" >/dev/null
    for run in $(seq 1 "$runs"); do
        echo "-- run $run, load average $(cut -d' ' -f1-3 /proc/loadavg)"
        run_program "$a" "$b"
        run_git "$a" "$b"
    done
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
        local status=0 changes peak
        "$bench" --until-changes --started-at "$(now_ns)" --pair "$a" "$b" >"$scratch/bench.out" 2>"$scratch/bench.err" || status=$?
        changes=$(awk '/\(b\) both panes show the changes/ { print $(NF - 1) }' "$scratch/bench.out")
        peak=$(awk '/peak resident memory at \(b\)/ { print $(NF - 1) }' "$scratch/bench.out")
        (cd / && /usr/bin/time -o "$scratch/time" -f '%e %M' \
            git diff --no-index --word-diff=porcelain "$a" "$b" >/dev/null 2>&1) || true
        local wall kib
        read -r wall kib < <(tail -n1 "$scratch/time")
        if [ -z "$changes" ]; then
            echo "  $relative: no changes on screen (exit status $status: $(tail -c 200 "$scratch/bench.err"))" >&2
            changes=-1 peak=-1
        fi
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
        "$bench" --write "$pair" --lines "$lines"
        measure_pair "$lines lines, a change every 100 lines" "$pair/a.txt" "$pair/b.txt"
    done
fi
echo
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
