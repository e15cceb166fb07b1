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

Each case --runs times, ours and git alternating which goes first:
  history list   git difftool --dir-diff from the first commit to HEAD of a
                 --commits commit repository (gen_history_repository.py),
                 tsdiff as the tool; once the changeset window shows its
                 file's changes, Ctrl+Alt+3 shows its commit history. Timed
                 from git's start to the changes (the program's stamp), to
                 the key, and to the screen settled with the history's rows;
                 beside git log --oneline FIRST..HEAD | head -n 60 and to its end.
  history panel  the program started on a tessellarium:// history link to the
                 file every commit changes: from its start to the first
                 picture and to the settled screen; beside git log --oneline --follow
                 -- FILE | head -n 60 and to its end.
  dir-diff       git difftool --dir-diff over --files changed files, tsdiff
                 as the tool, the program not running: from git's start to
                 the first file's changes (the program's stamp) and to the
                 settled screen (the list complete); beside the same run with
                 a tool that does nothing.
The settled screen is the first picture after which nothing changed for
1.5 s (bench/screen_settle_watch.cpp); its pictures are kept in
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
watch="$build/bench/screen-settle-watch"
require_built "$program" "$tool" "$watch"
require_tools git xdotool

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
# watched command, so the watcher's end does not reach it), by its own id.
stop_windowed_programs() {
    local pid
    for pid in $(xdotool search --class Tessellarium getwindowpid %@ 2>/dev/null | sort -u); do
        kill "$pid" 2>/dev/null || continue
        timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
}

# The stamp of the COUNT-th moment WHAT after START_NS, in milliseconds from START_NS ("never" if none).
stamp_after() {
    local what=$1 start=$2 stamp
    stamp=$(awk -v w="$what" '$1 == w { print $2; exit }' "$TESSELLARIUM_PAINT_STAMPS" 2>/dev/null)
    [ -n "$stamp" ] && echo $(((stamp - start) / 1000000)) || echo never
}

# Runs COMMAND... under the screen watcher, the picture kept as NAME: prints
# "START_NS FIRST_MS SETTLED_MS" (the watcher's start, its first and settled moments).
watched() {
    local name=$1 start output
    shift
    : >"$TESSELLARIUM_PAINT_STAMPS"
    start=$(now_ns)
    # Into a file: the program tsdiff started keeps the watcher's output open.
    "$watch" --timeout-ms 60000 --save "$pictures/$name.png" -- "$@" >"$scratch/watched" 2>>"$scratch/watch.log" || true
    stop_windowed_programs
    echo "$start $(awk '/^first/ { f = $2 } /^settled/ { s = $2 } END { print (f == "" ? "never" : f), (s == "" ? "never" : s) }' \
        "$scratch/watched")"
}

# git ARGS… in the repository, timed to its end and to the first 60 lines of
# its output (a screenful): "FIRST_SCREEN_MS COMPLETE_MS LINES".
git_log() {
    local repo=$1 start first complete lines
    shift
    start=$(now_ns)
    git -C "$repo" "$@" | head -n 60 >/dev/null || true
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
# The changeset's window, Ctrl+Alt+3 pressed once its file's changes show;
# the key's moment goes to $scratch/key.
cat >"$scratch/history-list.sh" <<'SCRIPT'
repository=$1 first=$2 stamps=$3 key=$4
git -C "$repository" difftool --dir-diff -y -t tessellarium "$first" HEAD >/dev/null 2>&1 &
until grep -q '^changes ' "$stamps" 2>/dev/null; do sleep 0.005; done
window=$(xdotool search --onlyvisible --class Tessellarium | head -n 1)
date +%s%N >"$key"
xdotool windowactivate --sync "$window" key ctrl+alt+3
wait
SCRIPT
history_list_ours() {
    local start first settled
    read -r start first settled < <(watched "history-list-$1" bash "$scratch/history-list.sh" "$repository" \
        "$first_commit" "$TESSELLARIUM_PAINT_STAMPS" "$scratch/key")
    local key=never
    [ ! -s "$scratch/key" ] || key=$((($(cat "$scratch/key") - start) / 1000000))
    rm -f "$scratch/key"
    echo "$(stamp_after changes "$start") $key $settled"
}
history_list_git() { git_log "$repository" log --oneline "$first_commit..HEAD"; }

history_panel_ours() {
    local start first settled
    read -r start first settled < <(watched "history-panel-$1" "$program" \
        "tessellarium://history?path=$repository/$history_file")
    echo "$first $settled"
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
dir_diff_ours() {
    local start first settled
    read -r start first settled < <(watched "dir-diff-$1" git -C "$dir_diff_repository" difftool --dir-diff -y \
        -t tessellarium HEAD~1 HEAD)
    echo "$(stamp_after changes "$start") $settled"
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
grep "^screen-settle-watch:" "$scratch/watch.log" | sort | uniq -c || true

printf '%-62s %9s %9s %7s\n' "" ours git failed
row() { printf '%-62s %9s %9s %7s\n' "$1" "$2" "$3" "${4:-}"; }
lines=$(tail -n 1 "$scratch/history-list-git" | cut -d' ' -f3)
echo "changeset window's commit history, $lines commits (git log --oneline FIRST..HEAD)"
row "  window with its file's changes (git: first 60 lines)" "$(column_median "$scratch/history-list-ours" 1)" \
    "$(column_median "$scratch/history-list-git" 1)" "$(failures "$scratch/history-list-ours" 1)"
row "  Ctrl+Alt+3 pressed" "$(column_median "$scratch/history-list-ours" 2)" ""
row "  history settled on screen (git: to its end)" "$(column_median "$scratch/history-list-ours" 3)" \
    "$(column_median "$scratch/history-list-git" 2)" "$(failures "$scratch/history-list-ours" 3)"
lines=$(tail -n 1 "$scratch/history-panel-git" | cut -d' ' -f3)
echo "file history panel, $lines commits (git log --oneline --follow -- $history_file)"
row "  first picture (git: first 60 lines)" "$(column_median "$scratch/history-panel-ours" 1)" \
    "$(column_median "$scratch/history-panel-git" 1)" "$(failures "$scratch/history-panel-ours" 1)"
row "  settled on screen (git: to its end)" "$(column_median "$scratch/history-panel-ours" 2)" \
    "$(column_median "$scratch/history-panel-git" 2)" "$(failures "$scratch/history-panel-ours" 2)"
echo "git difftool --dir-diff over $files files (git: the same with a tool that does nothing)"
row "  first file's changes on screen" "$(column_median "$scratch/dir-diff-ours" 1)" \
    "$(column_median "$scratch/dir-diff-git" 1)" "$(failures "$scratch/dir-diff-ours" 1)"
row "  settled on screen, the list complete" "$(column_median "$scratch/dir-diff-ours" 2)" "" \
    "$(failures "$scratch/dir-diff-ours" 2)"
