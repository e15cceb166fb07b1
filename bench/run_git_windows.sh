#!/usr/bin/env bash
# Times the shipped program's windows over git's work as a user opens them,
# on a private virtual X server with openbox and a session bus of its own,
# beside git doing the same work. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/script_support.sh"

usage() {
    cat <<EOF
Usage: bench/run_git_windows.sh [--runs N] [--commits N] [--files N] [--build-dir DIR]

Each case --runs times, ours and git alternating which goes first, timed to
the moments the program stamps (TESSELLARIUM_PAINT_STAMPS):
  history list   git difftool --dir-diff from the first commit to HEAD of a
                 --commits commit repository (gen_history_repository.py),
                 tsdiff as the tool; once the changeset window shows its
                 file's changes, Ctrl+Alt+3 shows its commit history. Timed
                 from git's start to the changes and to the key, and from
                 the key to the first screen of the history's rows and to
                 its complete list; beside git log --oneline FIRST..HEAD,
                 its first 100 lines and to its end.
  history panel  the program started on a tessellarium:// history link to the
                 file every commit changes: from its start to the panel's
                 request of the file's history, and from that request to the
                 first screen of rows and to the complete list; beside git log
                 --oneline --follow -- FILE, its first 100 lines and to its end.
  dir-diff       git difftool --dir-diff over --files changed files, tsdiff
                 as the tool, the program not running: from git's start to
                 the first file's changes; beside the same run with a tool
                 that does nothing.
The untimed first run of each case keeps the screen at those moments in
build/bench-git-windows-pictures.

Options:
  --runs N        runs of each case (default: 5)
  --commits N     commits of the history repository (default: 20000)
  --files N       changed files of the dir-diff (default: 4000)
  --build-dir DIR build tree with the program (default: build)
EOF
}

runs=5
commits=20000
files=4000
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --commits) commits=${2:?--commits needs a value}; shift 2 ;;
        --files) files=${2:?--files needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inside-xvfb) inside=1; shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "run_git_windows.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
program="$build/bin/Tessellarium"
tool="$build/bin/tsdiff"
require_built "$program" "$tool"
require_tools git xdotool import

if [ -z "${inside:-}" ]; then
    exec "$root/tests/support/run-under-xvfb.sh" "$0" --inside-xvfb --runs "$runs" --commits "$commits" \
        --files "$files" --build-dir "$build"
fi

repository="$build/bench-history-$commits"
history_file=history.txt
source "$root/bench/history_repository.sh"
ensure_history_repository

scratch=$(mktemp -d)
trap 'stop_windowed_programs; rm -rf "$scratch"' EXIT
# A returning user's home: no first-launch tour animating beside the windows.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CACHE_HOME="$scratch/home/.cache" TMPDIR="$scratch/tmp"
mkdir -p "$XDG_CONFIG_HOME/Tessellarium" "$XDG_DATA_HOME" "$TMPDIR"
# The settings of such a user, also naming the recent repositories given.
returning_user() {
    {
        printf '[General]\nTSApplicationFirstLaunch=false\n'
        [ $# -eq 0 ] || printf 'RecentGitWorkingTreeURLs=file://%s\n' "$@"
    } >"$XDG_CONFIG_HOME/Tessellarium/Tessellarium.ini"
}
source "$root/bench/private_runtime.sh"
use_private_runtime_dir "$scratch/runtime"
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL="$scratch/gitconfig" LC_ALL=C
unset GIT_DIR GIT_WORK_TREE
cat >"$GIT_CONFIG_GLOBAL" <<CONFIG
[user]
	name = Bench
	email = bench@example.org
[difftool]
	prompt = false
[difftool "tessellarium"]
	cmd = "$tool" -w "\$LOCAL" "\$REMOTE"
[difftool "nothing"]
	cmd = true
[safe]
	directory = *
CONFIG
export TESSELLARIUM_PAINT_STAMPS="$scratch/stamps"
pictures="$build/bench-git-windows-pictures"
mkdir -p "$pictures"

# Ends every program that shows a window (tsdiff starts ours apart from the
# command the script started), by its own id.
stop_windowed_programs() {
    local pid
    for pid in $(xdotool search --class Tessellarium getwindowpid %@ 2>/dev/null | sort -u); do
        kill "$pid" 2>/dev/null || continue
        timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
}

# Keeps the screen as NAME.png, in the untimed run only (RUN 0): a grab takes
# a processor from the program it shows.
picture() {
    [ "$1" != 0 ] || import -window root "$pictures/$2.png" 2>>"$scratch/application.log" || true
}

# git ARGS… in the repository, timed to its end and to the first 100 lines of
# its output (a screenful and more): "FIRST_SCREEN_MS COMPLETE_MS LINES".
git_log() {
    local repo=$1 start first complete lines
    shift
    start=$(now_ns)
    git -C "$repo" "$@" | head -n 100 >/dev/null || true
    first=$((($(now_ns) - start) / 1000000))
    start=$(now_ns)
    lines=$(git -C "$repo" "$@" | wc -l)
    complete=$((($(now_ns) - start) / 1000000))
    echo "$first $complete $lines"
}

# Alternates ours (a function) and git's (another) over the runs, each
# appending its line to $scratch/NAME-ours and $scratch/NAME-git.
alternate() {
    local name=$1 ours=$2 theirs=$3 run
    : >"$scratch/$name-ours"
    : >"$scratch/$name-git"
    # Once untimed: libraries, fonts and the repository in the page cache.
    "$ours" 0 >/dev/null
    for run in $(seq 1 "$runs"); do
        if [ $((run % 2)) -eq 1 ]; then
            "$ours" "$run" >>"$scratch/$name-ours"
            "$theirs" >>"$scratch/$name-git"
        else
            "$theirs" >>"$scratch/$name-git"
            "$ours" "$run" >>"$scratch/$name-ours"
        fi
    done
}

first_commit=$(git -C "$repository" rev-list --max-parents=0 HEAD | tail -n 1)
# The changeset's window; once its file's changes show, Ctrl+Alt+3 shows its
# commit history: "CHANGES_MS KEY_MS ROWS_MS COMPLETE_MS", the last two from the key.
history_list_ours() {
    local run=$1 start changes key=never rows=never complete=never window tool_call
    : >"$TESSELLARIUM_PAINT_STAMPS"
    start=$(now_ns)
    git -C "$repository" difftool --dir-diff -y -t tessellarium "$first_commit" HEAD >>"$scratch/application.log" 2>&1 &
    tool_call=$!
    changes=$(wait_for_stamp changes 1)
    if [ "$changes" != never ]; then
        window=$(xdotool search --onlyvisible --class Tessellarium | head -n 1)
        xdotool windowactivate --sync "$window"
        key=$(now_ns)
        xdotool key ctrl+alt+3
        rows=$(wait_for_stamp history-rows 1)
        picture "$run" history-list-rows
        complete=$(wait_for_stamp history-complete 1)
        picture "$run" history-list-complete
    fi
    stop_windowed_programs
    wait "$tool_call" || true
    echo "$(milliseconds_since "$start" "$changes") $(milliseconds_since "$start" "$key")" \
        "$(milliseconds_since "$key" "$rows") $(milliseconds_since "$key" "$complete")"
}
history_list_git() { git_log "$repository" log --oneline "$first_commit..HEAD"; }

# The program started on the link: "ASKED_MS ROWS_MS COMPLETE_MS", the first
# from its start, the others from the panel's request.
history_panel_ours() {
    local run=$1 start asked rows complete
    : >"$TESSELLARIUM_PAINT_STAMPS"
    start=$(now_ns)
    "$program" "tessellarium://history?path=$repository/$history_file" >>"$scratch/application.log" 2>&1 &
    app_pid=$!
    asked=$(wait_for_stamp history-asked 1)
    rows=$(wait_for_stamp history-rows 1)
    picture "$run" history-panel-rows
    complete=$(wait_for_stamp history-complete 1)
    picture "$run" history-panel-complete
    stop_application
    if [ "$asked" = never ]; then
        echo "never never never"
    else
        echo "$(milliseconds_since "$start" "$asked") $(milliseconds_since "$asked" "$rows")" \
            "$(milliseconds_since "$asked" "$complete")"
    fi
}
history_panel_git() { git_log "$repository" log --oneline --follow -- "$history_file"; }

dir_diff_repository="$scratch/dir-diff"
python3 - "$dir_diff_repository" "$files" <<'PYTHON'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for index in range(count):
    # A hundred files a folder, as a source tree has them.
    path = os.path.join(folder, "module-%d" % (index // 100), "file-%d.txt" % index)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.writelines("file %d line %d\n" % (index, line) for line in range(40))
PYTHON
(
    cd "$dir_diff_repository"
    git init -q && git add -A && git commit -qm one
    find . -name 'file-*.txt' -exec sed -i '20s/line/row/' {} +
    git commit -qam two
)
# From git's start to the first file's changes on screen.
dir_diff_ours() {
    local run=$1 start changes tool_call
    : >"$TESSELLARIUM_PAINT_STAMPS"
    start=$(now_ns)
    git -C "$dir_diff_repository" difftool --dir-diff -y -t tessellarium HEAD~1 HEAD >>"$scratch/application.log" 2>&1 &
    tool_call=$!
    changes=$(wait_for_stamp changes 1)
    picture "$run" dir-diff
    stop_windowed_programs
    wait "$tool_call" || true
    milliseconds_since "$start" "$changes"
}
dir_diff_git() {
    local start
    start=$(now_ns)
    git -C "$dir_diff_repository" difftool --dir-diff -y -t nothing HEAD~1 HEAD >/dev/null 2>&1 || true
    echo $((($(now_ns) - start) / 1000000))
}

echo "$(nproc) processors; $(git --version); $commits commits; $files changed files; medians of $runs runs (ms)"
echo "load average at start: $(load)"
returning_user
alternate history-list history_list_ours history_list_git
echo "load average: $(load)"
# Its link opens without asking first.
returning_user "$repository"
alternate history-panel history_panel_ours history_panel_git
echo "load average: $(load)"
returning_user
alternate dir-diff dir_diff_ours dir_diff_git
echo "load average at end: $(load)"

printf '%-62s %9s %9s %7s\n' "" ours git failed
row() { printf '%-62s %9s %9s %7s\n' "$1" "$2" "$3" "${4:-}"; }
lines=$(tail -n 1 "$scratch/history-list-git" | cut -d' ' -f3)
echo "changeset window's commit history, $lines commits (git log --oneline FIRST..HEAD)"
row "  window with its file's changes, from git's start" "$(column_median "$scratch/history-list-ours" 1)" "" \
    "$(failures "$scratch/history-list-ours" 1)"
row "  Ctrl+Alt+3 pressed, from git's start" "$(column_median "$scratch/history-list-ours" 2)" ""
row "  first screen of rows, from the key (git: first 100 lines)" "$(column_median "$scratch/history-list-ours" 3)" \
    "$(column_median "$scratch/history-list-git" 1)" "$(failures "$scratch/history-list-ours" 3)"
row "  complete list, from the key (git: to its end)" "$(column_median "$scratch/history-list-ours" 4)" \
    "$(column_median "$scratch/history-list-git" 2)" "$(failures "$scratch/history-list-ours" 4)"
lines=$(tail -n 1 "$scratch/history-panel-git" | cut -d' ' -f3)
echo "file history panel, $lines commits (git log --oneline --follow -- $history_file)"
row "  the panel's request, from the program's start" "$(column_median "$scratch/history-panel-ours" 1)" "" \
    "$(failures "$scratch/history-panel-ours" 1)"
row "  first screen of rows, from the request (git: first 100 lines)" "$(column_median "$scratch/history-panel-ours" 2)" \
    "$(column_median "$scratch/history-panel-git" 1)" "$(failures "$scratch/history-panel-ours" 2)"
row "  complete list, from the request (git: to its end)" "$(column_median "$scratch/history-panel-ours" 3)" \
    "$(column_median "$scratch/history-panel-git" 2)" "$(failures "$scratch/history-panel-ours" 3)"
echo "git difftool --dir-diff over $files files (git: the same with a tool that does nothing)"
row "  first file's changes on screen" "$(column_median "$scratch/dir-diff-ours" 1)" \
    "$(column_median "$scratch/dir-diff-git" 1)" "$(failures "$scratch/dir-diff-ours" 1)"
