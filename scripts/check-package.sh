#!/usr/bin/env bash
# Installs the Debian package built by scripts/build-package.sh into a clean
# Debian 12 system made from Debian's own packages (mmdebstrap), and checks it
# there from the installed files alone: `tsdiff --version`, the application
# mapping a window with the comparison of two files on a virtual X server
# (with only the server, a window lister and a session bus added) and ending
# on SIGTERM, nothing it started running on once the server is gone, and
# that removing the package leaves none of its files or folders. Run by hand,
# as root: it downloads a base system.
#   scripts/check-package.sh [PACKAGE.deb]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
package=${1:-$(ls "$root"/build/tessellarium_*.deb 2>/dev/null | head -n1)}
[ -f "$package" ] || { echo "check-package.sh: no package; run scripts/build-package.sh first" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh: run as root (it builds a system in a folder)" >&2; exit 2; }
command -v mmdebstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$package" "$work/tessellarium.deb"
cat >"$work/inside.sh" <<'INSIDE'
#!/bin/sh
# Runs inside the new system, after the package was installed.
set -eu
echo "== tsdiff --version"
tsdiff --version
echo "== the application on a virtual X server"
printf 'one\ntwo\nthree\n' >/tmp/left.txt
printf 'one\n2\nthree\n' >/tmp/right.txt
# The server picks a free display: the chroot shares the machine's abstract
# sockets, where another X server may have taken any fixed one.
Xvfb -displayfd 3 -nolisten tcp 3>/tmp/display >/tmp/xvfb.log 2>&1 &
server=$!
for _ in $(seq 1 20); do
    [ -s /tmp/display ] && break
    sleep 0.5
done
[ -s /tmp/display ] || { kill "$server" 2>/dev/null; echo "check-package.sh: the X server did not start:" >&2; cat /tmp/xvfb.log >&2; exit 1; }
export DISPLAY=":$(cat /tmp/display)" HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
# The session bus ends with the application only when the application ends
# on its own, so the application is told to quit, not the session.
dbus-run-session -- sh -c 'Tessellarium "$@" & echo $! >/tmp/app.pid; wait $!' sh \
    /tmp/left.txt /tmp/right.txt >/tmp/app.log 2>&1 &
session=$!
shown=""
for _ in $(seq 1 60); do
    # Listed is not enough: the window must be mapped on the screen.
    window=$(xwininfo -root -tree | awk '/"left.txt/ { print $1; exit }')
    if [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
        shown=yes
        break
    fi
    kill -0 "$session" 2>/dev/null || break
    sleep 0.5
done
[ -z "$shown" ] || xwininfo -id "$window" | grep -E 'xwininfo:|Width|Height|Map State'
kill "$(cat /tmp/app.pid)" 2>/dev/null || true
ended=""
for _ in $(seq 1 40); do
    kill -0 "$session" 2>/dev/null || { ended=yes; break; }
    sleep 0.5
done
[ -n "$ended" ] || kill -KILL "$(cat /tmp/app.pid)" 2>/dev/null || true
kill "$server" 2>/dev/null || true
wait 2>/dev/null || true
if [ -z "$shown" ]; then
    echo "check-package.sh: no window showed the comparison; the application said:" >&2
    cat /tmp/app.log >&2
    exit 1
fi
[ -n "$ended" ] || { echo "check-package.sh: the application did not end on SIGTERM" >&2; exit 1; }
echo "== a mapped window showed the comparison, and the application ended on SIGTERM"
INSIDE
chmod +x "$work/inside.sh"
cat >"$work/stopped.sh" <<'STOPPED'
#!/bin/sh
# Runs outside the new system (its folder is $1): every process started in it
# must end once the X server is gone, before the package is removed.
running() {
    for process in /proc/[0-9]*; do
        [ "$process/root" -ef "$1" ] && tr '\0' ' ' <"$process/cmdline" 2>/dev/null && echo
    done
}
for _ in $(seq 1 20); do
    [ -z "$(running "$1")" ] && { echo "== nothing it started still runs"; exit 0; }
    sleep 0.5
done
echo "check-package.sh: still running after the X server ended:" >&2
running "$1" >&2
for process in /proc/[0-9]*; do
    [ "$process/root" -ef "$1" ] && kill -KILL "${process#/proc/}" 2>/dev/null
done
exit 1
STOPPED
chmod +x "$work/stopped.sh"
cat >"$work/removed.sh" <<'REMOVED'
#!/bin/sh
# Runs inside the new system after the purge, over the paths the package had
# installed: none may remain, be it a file, a link (even one left dangling) or
# a folder that no other installed package holds.
set -eu
left=""
while read -r path; do
    [ "$path" = /. ] && continue
    if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then
        left="$left $path"
    elif [ -d "$path" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
        left="$left $path/"
    fi
done </tmp/files
[ -z "$left" ] || { echo "check-package.sh: left after removal:$left" >&2; exit 1; }
echo "== removed: none of its files or folders left"
REMOVED
chmod +x "$work/removed.sh"
# The base system, the package through apt (which fetches exactly what it
# declares), then what the check itself needs beside it: the X server, a
# window lister and a session bus, none of them the package's business.
mmdebstrap --variant=apt --include=ca-certificates bookworm "$work/system" \
    "deb http://deb.debian.org/debian bookworm main" \
    --customize-hook='copy-in "'"$work"'/tessellarium.deb" /tmp' \
    --customize-hook='copy-in "'"$work"'/inside.sh" "'"$work"'/removed.sh" /tmp' \
    --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/tessellarium.deb' \
    --customize-hook='chroot "$1" dpkg-query -W -f="installed: \${Package} \${Version}\n" tessellarium' \
    --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb x11-utils dbus-daemon' \
    --customize-hook='chroot "$1" /tmp/inside.sh' \
    --customize-hook='"'"$work"'/stopped.sh" "$1"' \
    --customize-hook='chroot "$1" dpkg -L tessellarium >"$1/tmp/files"' \
    --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tessellarium' \
    --customize-hook='chroot "$1" /tmp/removed.sh'
echo "check-package.sh: $(basename "$package") installs, runs and removes cleanly on Debian 12"
