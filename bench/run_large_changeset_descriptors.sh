#!/usr/bin/env bash
# Runs `git difftool --dir-diff` over many changed files with the built tsdiff
# as the tool and the application held to a low descriptor limit, and prints
# the most descriptors the application held while it took the changeset in,
# beside the limit. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=5000
limit=256
seconds=30
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --files) files=${2:?--files needs a value}; shift 2 ;;
        --limit) limit=${2:?--limit needs a value}; shift 2 ;;
        --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        -h|--help)
            echo "Usage: bench/run_large_changeset_descriptors.sh [--files N] [--limit N] [--seconds N] [--build-dir DIR]"
            exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
app_pid=
difftool_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$difftool_pid" ] && kill "$difftool_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"
source "$root/bench/private_runtime.sh"
use_private_runtime_dir "$work/runtime"
export GIT_CONFIG_GLOBAL="$work/gitconfig" GIT_CONFIG_NOSYSTEM=1 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cat > "$GIT_CONFIG_GLOBAL" <<CONFIG
[user]
	name = Bench
	email = bench@example.org
[difftool "tessellarium"]
	cmd = "$build/bin/tsdiff" -w "\$LOCAL" "\$REMOTE"
CONFIG

repository="$work/repository"
mkdir -p "$repository" && cd "$repository"
git init -q
write_all() {
    for index in $(seq 1 "$files"); do
        mkdir -p "folder $((index / 100))"
        printf 'file %s\n%s\n' "$index" "$1" > "folder $((index / 100))/file-$index.txt"
    done
}
write_all first
git add -A && git commit -qm one
write_all second
git commit -qam two

ulimit -n "$limit"
"$build/bin/Tessellarium" > "$work/application.log" 2>&1 &
app_pid=$!
sleep 3
descriptors() { find "/proc/$app_pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
before=$(descriptors)

start=$(date +%s.%N)
git difftool --dir-diff -y -t tessellarium HEAD~1 HEAD > /dev/null 2> "$work/difftool.err" &
difftool_pid=$!
peak=$before
end=$(echo "$start + $seconds" | bc)
while [ "$(echo "$(date +%s.%N) < $end" | bc)" = 1 ] && kill -0 "$app_pid" 2>/dev/null; do
    now=$(descriptors)
    [ "$now" -gt "$peak" ] && peak=$now
    sleep 0.1
done
alive=yes
kill -0 "$app_pid" 2>/dev/null || alive=no

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $files changed files; descriptor limit $limit; sampled ${seconds} s"
printf '%-40s %8s\n' "measure" "value"
printf '%-40s %8s\n' "descriptors before the run" "$before" \
    "descriptor peak during the run" "$peak" \
    "descriptor limit" "$limit" \
    "application alive after the run" "$alive"
[ -s "$work/difftool.err" ] && { echo "git's error output:"; tail -5 "$work/difftool.err"; }
exit 0
