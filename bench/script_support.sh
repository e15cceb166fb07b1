# What the bench scripts share; sourced once they know the project's root.

# Ends the script unless each named file of the build is there to run.
require_built() {
    local built
    for built in "$@"; do
        [ -x "$built" ] || { echo "${0##*/}: $built is not built" >&2; exit 1; }
    done
}

# Ends the script unless each named command is installed.
require_tools() {
    # Local: the scripts keep the program they time in a variable named tool.
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "${0##*/}: $tool is not installed (bench/packages.txt)" >&2; exit 1; }
    done
}

now_ns() { date +%s%N; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median of column COLUMN of FILE over the runs that got there, and how many never did.
column_median() { awk -v c="$2" '$c != "never" { print $c }' "$1" | median; }
failures() { awk -v c="$2" '$c == "never" { n++ } END { print n + 0 }' "$1"; }

# What the scripts that start the shipped program share. Before using them a
# script sets `program` (build/bin/Tessellarium), `scratch` (its temporary
# folder) and, for run_watched, `watch` (build/bench/screen-settle-watch) and
# `pictures` (where the final pictures are kept), and calls use_returning_home.

# A returning user's home inside $scratch (no first-launch tour animating
# beside the comparison), a runtime folder and a git configuration of the
# run's own, and the file the program stamps its first paints in.
use_returning_home() {
    export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
    export XDG_CACHE_HOME="$scratch/home/.cache"
    mkdir -p "$XDG_CONFIG_HOME/Tessellarium" "$XDG_DATA_HOME"
    printf '[General]\nTSApplicationFirstLaunch=false\n' >"$XDG_CONFIG_HOME/Tessellarium/Tessellarium.ini"
    source "$root/bench/private_runtime.sh"
    use_private_runtime_dir "$scratch/runtime"
    # git runs without the user's or the system's configuration (diff algorithm, tools).
    export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL="$scratch/gitconfig"
    : >"$GIT_CONFIG_GLOBAL"
    unset GIT_EXTERNAL_DIFF GIT_DIFF_OPTS
    export TESSELLARIUM_PAINT_STAMPS="$scratch/stamps"
}

app_pid=""
stop_application() {
    [ -n "$app_pid" ] || return 0
    kill "$app_pid" 2>/dev/null || true
    # A program that does not end on SIGTERM within 10 s would hold the next run's lock.
    timeout 10 tail --pid="$app_pid" -f /dev/null || kill -KILL "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# Waits until the stamps file holds COUNT lines of the moment WHAT; prints the last one's nanoseconds.
wait_for_stamp() {
    local what=$1 count=$2 deadline=$((SECONDS + 120))
    while [ "$(grep -c "^$what " "$TESSELLARIUM_PAINT_STAMPS" 2>/dev/null || true)" -lt "$count" ]; do
        [ $SECONDS -lt $deadline ] || { echo "never"; return; }
        sleep 0.005
    done
    grep "^$what " "$TESSELLARIUM_PAINT_STAMPS" | sed -n "${count}p" | cut -d' ' -f2
}
milliseconds_since() { [ "$2" = never ] && echo never || echo $((($2 - $1) / 1000000)); }

# The program started on the pair: "TEXTS_MS CHANGES_MS PEAK_KIB", the
# milliseconds from just before the start to its stamps and its peak
# resident memory once the changes were stamped.
run_ours_cold() {
    local a=$1 b=$2 start texts changes peak=never
    : >"$TESSELLARIUM_PAINT_STAMPS"
    start=$(now_ns)
    "$program" "$a" "$b" >>"$scratch/application.log" 2>&1 &
    app_pid=$!
    texts=$(wait_for_stamp texts 1)
    changes=$(wait_for_stamp changes 1)
    [ "$changes" = never ] || peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null || echo never)
    stop_application
    echo "$(milliseconds_since "$start" "$texts") $(milliseconds_since "$start" "$changes") ${peak:-never}"
}

# A program started by the screen watcher with the given command (whose last
# argument names the picture): milliseconds to its final picture on screen,
# kept in $pictures under NAME and that argument's name.
run_watched() {
    local name=$1 output
    shift
    output=$("$watch" --save "$pictures/$name-$(basename "${@: -1}").png" -- "$@" 2>>"$scratch/watch.log") || { echo never; return; }
    awk '/^settled/ { print $2 }' <<<"$output"
}
