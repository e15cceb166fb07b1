#!/usr/bin/env bash
# Times a `git difftool` over many changed files whose tool is the built
# tsdiff (every file into one changeset of the running application), beside
# the same run with a difftool command that does nothing (git's own cost per
# file). See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=1000
runs=3
calls=40
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=${2:?--files needs a value}; shift 2 ;;
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --calls) calls=${2:?--calls needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        -h|--help)
            echo "Usage: bench/run_difftool_changeset.sh [--files N] [--runs N] [--calls N] [--build-dir DIR]"
            exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
# Not a first launch: the welcome window's animation would run beside git.
mkdir -p "$HOME/.config/Tessellarium"
printf '[General]\nTSApplicationFirstLaunch=false\n' > "$HOME/.config/Tessellarium/Tessellarium.ini"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir "$work/runtime"
export GIT_CONFIG_GLOBAL="$work/gitconfig" GIT_CONFIG_NOSYSTEM=1 QT_QPA_PLATFORM=offscreen LC_ALL=C
cat > "$GIT_CONFIG_GLOBAL" <<CONFIG
[user]
	name = Bench
	email = bench@example.org
[difftool "tessellarium"]
	cmd = "$build/bin/tsdiff" --partial-changeset --relative-path "\$MERGED" -- "\$LOCAL" "\$REMOTE"
[difftool "nothing"]
	cmd = true
CONFIG

repository="$work/repository"
mkdir -p "$repository" && cd "$repository"
git init -q
for index in $(seq 1 "$files"); do
    printf 'file %s\nline two\n' "$index" > "f$index.txt"
done
git add -A && git commit -qm one
for index in $(seq 1 "$files"); do
    printf 'file %s\nline 2\n' "$index" > "f$index.txt"
done
git commit -qam two

"$build/bin/Tessellarium" > "$work/application.log" 2>&1 &
app_pid=$!
sleep 3

seconds() { date +%s.%N; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $files changed files; $runs runs"
printf '%-34s %10s\n' "run" "seconds"
timed() {
    local start status
    start=$(seconds)
    git difftool -y -t "$1" HEAD~1 HEAD > /dev/null 2>> "$work/difftool.err" && status=0 || status=$?
    echo "$(echo "$(seconds) - $start" | bc) $status"
}
ratios=()
for run in $(seq 1 "$runs"); do
    # Every other run starts with the tool, so that a drift of the load
    # weighs on both sides alike.
    order=(nothing tessellarium)
    [ $((run % 2)) -eq 0 ] && order=(tessellarium nothing)
    for tool in "${order[@]}"; do
        read -r elapsed status < <(timed "$tool")
        if [ "$tool" = nothing ]; then nothing=$elapsed; label="git alone (run $run)"; else tool_seconds=$elapsed; label="into one changeset (run $run)"; fi
        printf '%-34s %10.2f  (git exit %s)\n' "$label" "$elapsed" "$status"
    done
    ratio=$(echo "$tool_seconds / $nothing" | bc -l)
    ratios+=("$ratio")
    printf '%-34s %10.2f\n' "ratio" "$ratio"
done
printf '%-34s %10.2f\n' "median ratio" "$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')"
[ -s "$work/difftool.err" ] && { echo "git's error output:"; tail -5 "$work/difftool.err"; }

# Where a call's time goes: single calls beside starting a program at all.
pairs="$work/pairs"
mkdir -p "$pairs/a" "$pairs/b"
for index in $(seq 1 20); do
    printf 'file %s\nline two\n' "$index" > "$pairs/a/g$index.txt"
    printf 'file %s\nline 2\n' "$index" > "$pairs/b/g$index.txt"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/time_tool_calls.py" --tool "$build/bin/tsdiff" --pairs "$pairs" --calls "$calls"
exit 0
