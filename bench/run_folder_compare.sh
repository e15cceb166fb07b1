#!/usr/bin/env bash
# Times the folder comparison at content granularity against diff -rq on pairs
# of generated trees of small files, with all processors and on two, and with
# --window the shipped window from its start to "Done". See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/bench/gen_trees.py"

usage() {
    cat <<EOF
Usage: bench/run_folder_compare.sh [options]

Builds the tree if needed, writes each pair of folder trees once (small text
files, the second tree with a few hundred changes), warms the page cache, then
times tscore-folder-compare and diff -rq on the same trees one after the
other: with all processors, then both under taskset -c 0,1. With --window,
also the application (folder-window-bench, on a private Xvfb with a window
manager) from its start until its window reads "Done" with the counts shown,
beside diff -rq, on the same processors.

Options:
  --files "N ..."   files in each tree of each pair (default: "50000 300000")
  --changes N       files per kind of change (default: 100)
  --shapes "S ..."  tree shapes of gen_trees.py: nested, wide, deep (default: nested)
  --window          also time the window to "Done"
  --timeout SEC     time cap per command (default: 900)
  --build-dir DIR   build tree to use (default: build)
  --trees DIR       where the trees are kept (default: BUILD-DIR/bench-trees)
  --ignore-presets  compare with the six ignore patterns the settings offer
                    (none matches an entry of the generated trees, so the
                    counts still agree with diff, but every entry is matched)
  -h, --help        show this help
EOF
}

sizes="50000 300000"
shapes="nested"
window=0
changes=100
cap=900
build="$root/build"
trees=""
ignoring=0
while [ $# -gt 0 ]; do
    case "$1" in
        --files) sizes=${2:?--files needs a value}; shift 2 ;;
        --changes) changes=${2:?--changes needs a value}; shift 2 ;;
        --shapes) shapes=${2:?--shapes needs a value}; shift 2 ;;
        --window) window=1; shift ;;
        --inside-xvfb) inside=1; shift ;;
        --timeout) cap=${2:?--timeout needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --trees) trees=${2:?--trees needs a value}; shift 2 ;;
        --ignore-presets) ignoring=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_folder_compare.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
for number in $sizes "$changes" "$cap"; do
    if ! [[ "$number" =~ ^[1-9][0-9]*$ ]]; then
        echo "run_folder_compare.sh: --files, --changes and --timeout take whole numbers" >&2
        exit 2
    fi
done
for shape in $shapes; do
    case "$shape" in
        nested|wide|deep) ;;
        *) echo "run_folder_compare.sh: unknown shape $shape" >&2; exit 2 ;;
    esac
done

# Build (ninja makes this a no-op when nothing changed). A failed build stops
# the run: an old binary would be timed without anyone noticing.
"$root/bench/install-peers.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=(tscore-folder-compare)
[ "$window" = 1 ] && targets+=(folder-window-bench)
if [ -z "${inside:-}" ] && ! cmake --build "$build" --target "${targets[@]}"; then
    echo "run_folder_compare.sh: the build failed; nothing was timed" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
engine="$build/bench/tscore-folder-compare"
window_bench="$build/bench/folder-window-bench"
# The window needs a display: the script runs itself again on a private one.
if [ "$window" = 1 ] && [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb --window --files "$sizes" --changes "$changes" \
        --shapes "$shapes" --timeout "$cap" --build-dir "$build" ${trees:+--trees "$trees"} \
        $([ "$ignoring" = 1 ] && echo --ignore-presets)
fi
# The presets of the folder ignore patterns in the settings.
engine_options=()
if [ "$ignoring" = 1 ]; then
    for pattern in '.*\.h$' '/\.(git|hg|svn)' '/(thumbs\.db|desktop\.ini)$' '/\.DS_Store$' '/build' '.*\.app$'; do
        engine_options+=(--ignore "$pattern")
    done
fi
trees=${trees:-$build/bench-trees}
mkdir -p "$trees"
trees=$(cd "$trees" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs one command under the cap, keeping its output in $scratch/stdout;
# prints "<wall s> <peak KiB> <exit status>". diff exits 1 when the trees
# differ, so 0 and 1 both mean success.
measure() {
    local label=$1; shift
    /usr/bin/time -o "$scratch/time" -f '%e %M %x' \
        timeout -k 10 "$cap" "$@" >"$scratch/stdout" 2>"$scratch/stderr" || true
    local wall kib status
    read -r wall kib status < <(tail -n1 "$scratch/time")
    if [ "$status" != 0 ] && [ "$status" != 1 ]; then
        echo "Note: $label exited with status $status: $(head -c 300 "$scratch/stderr")" >&2
    fi
    echo "$wall $kib $status"
}

# Where the pair of a size and shape is kept.
pair_folder() {
    if [ "$2" = nested ]; then echo "$trees/$1"; else echo "$trees/$2-$1"; fi
}

# The trees of one size and shape are reused until the generator or its arguments change.
make_pair() {
    local files=$1 shape=$2 out
    out=$(pair_folder "$files" "$shape")
    local stamp
    stamp="$(sha256sum "$generator" | cut -d' ' -f1) $files $changes $shape"
    if [ "$(cat "$out/.generator" 2>/dev/null)" != "$stamp" ]; then
        echo "Writing the $files-file $shape trees into $out" >&2
        mkdir -p "$out"
        rm -f "$out/.generator"
        python3 "$generator" --out "$out" --files "$files" --changes "$changes" --shape "$shape"
        echo "$stamp" > "$out/.generator"
    fi
}

failed=0
rows=()
windows=()
for shape in $shapes; do
for files in $sizes; do
    make_pair "$files" "$shape"
    a="$(pair_folder "$files" "$shape")/a"
    b="$(pair_folder "$files" "$shape")/b"
    # Entries are what the comparison holds: every file and folder of both trees.
    entries=$(( $(find "$a" "$b" -mindepth 1 | wc -l) ))
    # Warm cache: both programs read every file once before anything is timed.
    echo "Warming the page cache for $files files" >&2
    diff -rq "$a" "$b" >/dev/null || true
    "$engine" "${engine_options[@]}" "$a" "$b" >/dev/null 2>&1
    for processors in all 2; do
        pin=()
        [ "$processors" = 2 ] && pin=(taskset -c 0,1)
        read -r e_wall e_kib e_status < <(measure "tscore-folder-compare" "${pin[@]}" "$engine" "${engine_options[@]}" "$a" "$b")
        engine_count=$(cat "$scratch/stdout")
        phases=$(tail -n1 "$scratch/stderr")
        read -r d_wall d_kib d_status < <(measure "diff -rq" "${pin[@]}" diff -rq "$a" "$b")
        diff_count=$(wc -l < "$scratch/stdout")
        if [ "$e_status" != 0 ] || { [ "$d_status" != 0 ] && [ "$d_status" != 1 ]; }; then
            failed=1
        fi
        if [ "$engine_count" != "$diff_count" ]; then
            echo "Note: at $files files the two programs count different numbers of differing entries" \
                 "($engine_count against $diff_count)" >&2
        fi
        rows+=("$files $entries $processors $e_wall $d_wall $e_kib $engine_count $diff_count $shape")
        echo "  $files $shape files, $processors processors: $phases" >&2
        if [ "$window" = 1 ]; then
            started=$(date +%s%N)
            read -r w_wall w_kib w_status < <(measure "folder-window-bench" "${pin[@]}" "$window_bench" \
                --started-at "$started" "$a" "$b")
            # The bench's own clock runs from just before its start to "Done" on screen.
            w_ms=$(head -n1 "$scratch/stdout")
            subtitle=$(sed -n 2p "$scratch/stdout")
            stall=$(sed -n 3p "$scratch/stdout")
            if [ "$w_status" != 0 ]; then
                failed=1
                w_ms=-1
                stall=-1
                subtitle=$(head -c 200 "$scratch/stderr")
            fi
            windows+=("$files|$shape|$processors|$w_ms|$d_wall|$w_kib|$stall|$subtitle")
        fi
    done
done
done

echo
echo "$(diff --version | head -n1), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)," \
     "cap ${cap}s per command$([ "$ignoring" = 1 ] && echo ", the engine with the preset ignore patterns")"
echo "entries: every file and folder of both trees; µs and bytes per entry are the engine's"
printf '%8s %7s %9s %5s %9s %9s %6s %9s %9s %9s %7s\n' \
    files shape entries cpus "engine s" "diff s" ratio "µs/entry" "peak MiB" "B/entry" "diffs"
for row in "${rows[@]}"; do
    read -r files entries processors e_wall d_wall e_kib engine_count diff_count shape <<<"$row"
    awk -v f="$files" -v s="$shape" -v n="$entries" -v p="$processors" -v et="$e_wall" -v dt="$d_wall" -v k="$e_kib" \
        -v ec="$engine_count" -v dc="$diff_count" 'BEGIN {
        printf "%8d %7s %9d %5s %9.2f %9.2f %6.2f %9.2f %9.1f %9.0f %3s/%-3s\n",
               f, s, n, p, et, dt, (dt > 0 ? et / dt : 0), et * 1e6 / n, k / 1024, k * 1024 / n, ec, dc
    }'
done
if [ "$window" = 1 ]; then
    echo
    echo "The window from its start to \"Done\" with the counts shown, beside diff -rq"
    echo "stall: the longest the window's main thread left a 10 ms timer unanswered"
    printf '%8s %7s %5s %9s %9s %6s %9s %9s  %s\n' files shape cpus "window s" "diff s" ratio "peak MiB" "stall ms" "subtitle"
    met=1
    for row in "${windows[@]}"; do
        IFS='|' read -r files shape processors w_ms d_wall w_kib stall subtitle <<<"$row"
        awk -v f="$files" -v s="$shape" -v p="$processors" -v w="$w_ms" -v dt="$d_wall" -v k="$w_kib" -v st="$stall" -v t="$subtitle" 'BEGIN {
            if (w < 0) printf "%8d %7s %5s %9s %9.2f %6s %9.1f %9s  %s\n", f, s, p, "failed", dt, "-", k / 1024, "-", t
            else printf "%8d %7s %5s %9.2f %9.2f %6.2f %9.1f %9d  %s\n", f, s, p, w / 1000, dt, (dt > 0 ? w / 1000 / dt : 0), k / 1024, st, t
        }'
        if ! awk -v w="$w_ms" -v dt="$d_wall" 'BEGIN { exit !(w >= 0 && w / 1000 <= dt) }'; then met=0; fi
    done
    echo "Goal window <= 1.0 x diff -rq on every pair: $([ "$met" = 1 ] && echo met || echo "not met")"
fi
# Goals: half of diff's time with all processors, at most diff's on two, under
# 1 KB a entry, and time per entry flat (within 20 %) from the smallest pair to the largest.
printf '%s\n' "${rows[@]}" | awk '
    { n[NR] = $1; e[NR] = $2; p[NR] = $3; r[NR] = ($5 > 0 ? $4 / $5 : 99); b[NR] = $6 * 1024 / $2; u[NR] = $4 / $2 }
    END {
        fast = 1; two = 1; small = 1
        for (i = 1; i <= NR; i++) {
            if (p[i] == "all" && r[i] > 0.5) fast = 0
            if (p[i] == "2" && r[i] > 1.0) two = 0
            if (b[i] >= 1000) small = 0
        }
        printf "Goal engine <= 0.5 x diff -rq, all processors: %s\n", fast ? "met" : "not met"
        printf "Goal engine <= 1.0 x diff -rq, two processors: %s\n", two ? "met" : "not met"
        printf "Goal peak memory under 1 KB per entry: %s\n", small ? "met" : "not met"
        for (i = 1; i <= NR; i++) if (p[i] == "all") { if (!first) first = i; last = i }
        if (first && last != first) {
            growth = u[last] / u[first]
            printf "Time per entry, %d to %d files, all processors: x%.2f, goal flat within 20 %%: %s\n",
                   n[first], n[last], growth, (growth <= 1.2 ? "met" : "not met")
        }
    }'
# A user's cancel of the largest comparison halfway through (half the time
# the whole comparison took with all processors, so that the stop comes while
# it runs however fast it is): how long both sides take to finish after the stop.
largest=$(printf '%s\n' $sizes | sort -n | tail -n1)
first_shape=${shapes%% *}
cancel_after=$(printf '%s\n' "${rows[@]}" | awk -v n="$largest" -v s="$first_shape" '$1 == n && $3 == "all" && $9 == s { printf "%.2f", $4 / 2 }')
largest_pair=$(pair_folder "$largest" "$first_shape")
read -r c_wall c_kib c_status < <(measure "tscore-folder-compare --cancel-after $cancel_after" \
    "$engine" --cancel-after "$cancel_after" "${engine_options[@]}" "$largest_pair/a" "$largest_pair/b")
if [ "$c_status" = 0 ]; then
    c_ms=$(cat "$scratch/stdout")
    echo "Cancelled $cancel_after s into the $largest-file comparison: finished $c_ms ms after the stop," \
         "goal within 500 ms: $([ "$c_ms" -le 500 ] && echo met || echo "not met")"
else
    echo "Cancel not measured: $(head -c 300 "$scratch/stderr")"
    failed=1
fi
if [ "$failed" != 0 ]; then
    echo "Goal not measured: a command failed or ran out of time"
    exit 1
fi
