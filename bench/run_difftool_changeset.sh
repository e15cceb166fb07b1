#!/usr/bin/env bash
# Times a `git difftool` over many changed files whose tool is the built
# tsdiff (every file into one changeset of the running application), beside
# the same run with a difftool command that does nothing (git's own cost per
# file). See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=1000
runs=3
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=${2:?--files needs a value}; shift 2 ;;
        --runs) runs=${2:?--runs needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        -h|--help)
            echo "Usage: bench/run_difftool_changeset.sh [--files N] [--runs N] [--build-dir DIR]"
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
mkdir -p "$HOME"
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
printf '%-28s %10s\n' "run" "seconds"
timed() {
    local start status
    start=$(seconds)
    git difftool -y -t "$1" HEAD~1 HEAD > /dev/null 2>> "$work/difftool.err" && status=0 || status=$?
    echo "$(echo "$(seconds) - $start" | bc) $status"
}
for run in $(seq 1 "$runs"); do
    read -r nothing nothing_status < <(timed nothing)
    read -r tool tool_status < <(timed tessellarium)
    printf '%-34s %10.2f  (git exit %s)\n' "git alone (run $run)" "$nothing" "$nothing_status" \
        "into one changeset (run $run)" "$tool" "$tool_status"
    printf '%-34s %10.2f\n' "ratio" "$(echo "$tool / $nothing" | bc -l)"
done
[ -s "$work/difftool.err" ] && { echo "git's error output:"; tail -5 "$work/difftool.err"; }
exit 0
