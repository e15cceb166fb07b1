#!/usr/bin/env bash
# Times a comparison from the program's start to its texts and its changes on
# screen, with peak memory, beside git's word diff of the same pair, on a
# private virtual X server. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<EOF
Usage: bench/run_launch_to_paint.sh [options] [FILE_A FILE_B]

On a private Xvfb, for each pair: starts build/bench/launch-to-paint-bench
(the program's start-up, then the pair opened as the program opens it) and
reports the milliseconds from its start to (a) both panes showing their texts
and (b) both panes showing the changes, and its peak resident memory; then
times git diff --no-index --word-diff=porcelain on the same pair.

With two files, that pair is measured; otherwise generated pairs of the given
sizes (a change every 100 lines).

Options:
  --sizes LIST      comma-separated line counts (default: 1000,1000000)
  --runs N          runs per pair (default: 3)
  --build-dir DIR   build tree with the benchmark (default: build)
  -h, --help        show this help
EOF
}

sizes=1000,1000000
runs=3
build="$root/build"
files=()
while [ $# -gt 0 ]; do
    case "$1" in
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
[ -x "$bench" ] || { echo "run_launch_to_paint.sh: $bench is not built" >&2; exit 1; }

# Everything runs on one private server; the script starts it and runs itself there.
if [ -z "${inside:-}" ]; then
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

echo "$(nproc) processors; $(git --version)"
if [ ${#files[@]} -eq 2 ]; then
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
