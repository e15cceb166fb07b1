#!/usr/bin/env bash
# Times the shipped program as a user starts it, from the command to the
# comparison's changes on screen: started cold on a pair, handed a pair by
# tsdiff while it runs, and called by git difftool file after file; beside
# meld and kdiff3 on the same pairs and git's word diff. On a private virtual
# X server, window manager and session bus. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_start_to_changes.sh [options] [--pair FILE_A FILE_B]...

For each pair (a generated pair of 80 lines when none is given), runs in
turn, --runs times, alternating their order from run to run:
  ours      build/bin/Tessellarium FILE_A FILE_B, timed from just before it
            starts to the moments it stamps (TESSELLARIUM_PAINT_STAMPS): both
            panes showing the texts, and the changes
  meld      meld FILE_A FILE_B, timed to its final picture on screen
  kdiff3    kdiff3 FILE_A FILE_B, the same
and git diff --no-index --word-diff=porcelain once per run. Prints each
figure's median. Then, with the program running: tsdiff FILE_A FILE_B to the
changes on screen (warm), and git difftool over --difftool-files changed
files with tsdiff as the tool beside a tool that does nothing.

Options:
  --pair A B            a pair to time (repeatable)
  --runs N              runs of each program per pair (default: 5)
  --peers LIST          peers timed beside ours, comma-separated (default: meld,kdiff3; "none")
  --watch-ours          also time ours by watching the screen, as the peers are
  --difftool-files N    files of the git difftool run (default: 50; 0 skips it)
  --build-dir DIR       build tree with the program (default: build)
  -h, --help            show this help
EOF
}

runs=5
peers=meld,kdiff3
watch_ours=0
difftool_files=50
build="$root/build"
pairs=()
while [ $# -gt 0 ]; do
    case "$1" in
        --pair) pairs+=("$(realpath "${2:?--pair needs two files}")" "$(realpath "${3:?--pair needs two files}")"); shift 3 ;;
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --peers) peers=${2:?--peers needs a value}; shift 2 ;;
        --watch-ours) watch_ours=1; shift ;;
        --difftool-files) difftool_files=${2:?--difftool-files needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_start_to_changes.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program="$build/bin/Tessellarium"
tool="$build/bin/tsdiff"
watch="$build/bench/screen-settle-watch"
require_built "$program" "$tool" "$watch"
[ "$peers" = none ] && peers=""
IFS=, read -r -a peer_list <<<"$peers"
require_tools "${peer_list[@]}"

if [ -z "${inside:-}" ]; then
    arguments=(--runs "$runs" --peers "${peers:-none}" --difftool-files "$difftool_files" --build-dir "$build")
    [ "$watch_ours" = 1 ] && arguments+=(--watch-ours)
    for ((index = 0; index < ${#pairs[@]}; index += 2)); do
        arguments+=(--pair "${pairs[index]}" "${pairs[index + 1]}")
    done
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb "${arguments[@]}"
fi

scratch=$(mktemp -d)
trap 'stop_application; rm -rf "$scratch"' EXIT
use_returning_home
pictures="$build/bench-start-pictures"
mkdir -p "$pictures"

run_git() {
    local a=$1 b=$2 start
    start=$(now_ns)
    (cd / && git diff --no-index --word-diff=porcelain "$a" "$b" >/dev/null 2>&1) || true
    echo $((($(now_ns) - start) / 1000000))
}

measure_cold() {
    local index=$1 a=$2 b=$3 results="$scratch/pair-$1"
    mkdir -p "$results"
    local contenders=(ours "${peer_list[@]}")
    [ "$watch_ours" = 1 ] && contenders+=(ours-watched)
    for contender in "${contenders[@]}" git; do : >"$results/$contender"; done
    cat "$a" "$b" >/dev/null
    # Once untimed: libraries, fonts and files in the page cache for every program alike.
    run_ours_cold "$a" "$b" >/dev/null
    for peer in "${peer_list[@]}"; do run_watched "$peer" "$peer" "$a" "$b" >/dev/null; done
    for run in $(seq 1 "$runs"); do
        local count=${#contenders[@]} order=()
        for offset in $(seq 0 $((count - 1))); do order+=("${contenders[$(((run - 1 + offset) % count))]}"); done
        for contender in "${order[@]}"; do
            case $contender in
                ours) run_ours_cold "$a" "$b" >>"$results/ours" ;;
                ours-watched) run_watched ours "$program" "$a" "$b" >>"$results/ours-watched" ;;
                *) run_watched "$contender" "$contender" "$a" "$b" >>"$results/$contender" ;;
            esac
        done
        run_git "$a" "$b" >>"$results/git"
    done
    local git_ms ours_ms
    git_ms=$(median <"$results/git")
    ours_ms=$(column_median "$results/ours" 2)
    printf '%-34s %8s %8s %8s %6s\n' "$(basename "$a") ($(wc -l <"$a")/$(wc -l <"$b") lines, $(du -h "$b" | cut -f1))" \
        "texts" "changes" "git wd" "failed"
    printf '  %-32s %8s %8s %8s %6s\n' ours "$(column_median "$results/ours" 1)" "$ours_ms" "$git_ms" "$(failures "$results/ours" 2)"
    for contender in "${contenders[@]:1}"; do
        printf '  %-32s %8s %8s %8s %6s\n' "$contender (screen settled)" - "$(column_median "$results/$contender" 1)" "" \
            "$(failures "$results/$contender" 1)"
    done
    echo "$(basename "$a") $ours_ms $git_ms $(for peer in "${peer_list[@]}"; do column_median "$results/$peer" 1; done | tr '\n' ' ')" \
        >>"$scratch/summary"
}

# Starts ours with no pair and waits until it serves tsdiff.
start_application() {
    : >"$TESSELLARIUM_PAINT_STAMPS"
    "$program" >>"$scratch/application.log" 2>&1 &
    app_pid=$!
    timeout 60 xdotool search --sync --onlyvisible --class Tessellarium >/dev/null || true
    sleep 1
}

# tsdiff to the running program: each run a copy of the pair under new names,
# since a pair already shown only comes forward.
measure_warm() {
    local a=$1 b=$2 start changes count=0
    : >"$scratch/warm"
    start_application
    for run in $(seq 1 "$runs"); do
        mkdir -p "$scratch/warm-$run"
        cp "$a" "$scratch/warm-$run/a-$(basename "$a")"
        cp "$b" "$scratch/warm-$run/b-$(basename "$b")"
        count=$((count + 1))
        start=$(now_ns)
        "$tool" "$scratch/warm-$run/a-$(basename "$a")" "$scratch/warm-$run/b-$(basename "$b")" >/dev/null 2>&1
        local returned=$((($(now_ns) - start) / 1000000))
        changes=$(wait_for_stamp changes "$count")
        echo "$returned $(milliseconds_since "$start" "$changes")" >>"$scratch/warm"
        sleep 0.5
    done
    stop_application
    printf 'warm: tsdiff %s %s to the running program, median of %s runs: returned %s ms, changes on screen %s ms (failed %s)\n' \
        "$(basename "$a")" "$(basename "$b")" "$runs" "$(column_median "$scratch/warm" 1)" "$(column_median "$scratch/warm" 2)" \
        "$(failures "$scratch/warm" 2)"
}

# git difftool over N changed files, one comparison each, tsdiff as the tool
# (it returns once the program has the pair) beside a tool that does nothing.
measure_difftool() {
    local files=$1 repository="$scratch/repository"
    mkdir -p "$repository"
    (
        cd "$repository"
        git init -q
        git config user.name Bench && git config user.email bench@example.org
        git config difftool.tessellarium.cmd "\"$tool\" \"\$LOCAL\" \"\$REMOTE\""
        git config difftool.nothing.cmd true
        for index in $(seq 1 "$files"); do
            seq 1 40 | sed "s/^/file $index line /" >"f$index.txt"
        done
        git add -A && git commit -qm one
        for index in $(seq 1 "$files"); do sed -i '20s/line/row/' "f$index.txt"; done
        git commit -qam two
    )
    : >"$scratch/difftool"
    for run in $(seq 1 "$runs"); do
        local order=(nothing tessellarium) nothing_ms tool_ms start
        [ $((run % 2)) -eq 0 ] && order=(tessellarium nothing)
        for difftool in "${order[@]}"; do
            [ "$difftool" = tessellarium ] && start_application
            start=$(now_ns)
            (cd "$repository" && git difftool -y -t "$difftool" HEAD~1 HEAD >/dev/null 2>>"$scratch/difftool.err") || true
            local elapsed=$((($(now_ns) - start) / 1000000))
            if [ "$difftool" = nothing ]; then
                nothing_ms=$elapsed
            else
                tool_ms=$elapsed
                local shown
                shown=$(wait_for_stamp changes "$files")
                echo "$nothing_ms $tool_ms $(milliseconds_since "$start" "$shown")" >"$scratch/difftool-last"
                stop_application
            fi
        done
        awk -v n="$nothing_ms" -v t="$tool_ms" -v f="$files" -v s="$(cut -d' ' -f3 "$scratch/difftool-last")" \
            'BEGIN { printf "%d %d %.1f %s\n", n, t, (t - n) / f, s }' >>"$scratch/difftool"
    done
    printf 'git difftool over %s files, median of %s runs: no-op tool %s ms, tsdiff %s ms, %s ms a file over the no-op tool; all %s on screen after %s ms\n' \
        "$files" "$runs" "$(column_median "$scratch/difftool" 1)" "$(column_median "$scratch/difftool" 2)" \
        "$(column_median "$scratch/difftool" 3)" "$files" "$(column_median "$scratch/difftool" 4)"
}

if [ ${#pairs[@]} -eq 0 ]; then
    mkdir -p "$scratch/small"
    seq 1 80 | sed 's/^/    value = compute(item, /; s/$/);/' >"$scratch/small/a.txt"
    sed '10s/compute/estimate/; 40d; 60a\    log("inserted");' "$scratch/small/a.txt" >"$scratch/small/b.txt"
    pairs=("$scratch/small/a.txt" "$scratch/small/b.txt")
fi

echo "$(nproc) processors; $(git --version); load average at start: $(load)"
echo "cold start to changes on screen, medians of $runs runs (ms)"
: >"$scratch/summary"
for ((index = 0; index < ${#pairs[@]}; index += 2)); do
    measure_cold "$index" "${pairs[index]}" "${pairs[index + 1]}"
done
echo "load average: $(load)"
measure_warm "${pairs[0]}" "${pairs[1]}"
echo "load average: $(load)"
[ "$difftool_files" -gt 0 ] && measure_difftool "$difftool_files"
echo
echo "goals: cold changes <= git word diff + 500 ms (a pair of <= 100 lines: <= 500 ms) and ahead of every peer"
awk -v peers="${#peer_list[@]}" '{
    ok = ($2 != "-" && $2 <= $3 + 500); ahead = 1
    for (p = 4; p < 4 + peers; ++p) if ($p != "-" && $2 >= $p) ahead = 0
    printf "  %-32s %s %s\n", $1, ok ? "within git + 500 ms" : "NOT within git + 500 ms",
        peers == 0 ? "(no peer timed)" : ahead ? "ahead of the peers" : "NOT ahead of every peer"
}' "$scratch/summary"
echo "load average at end: $(load)"
