#!/usr/bin/env bash
# Runs a program on a private virtual X server with a window manager and a
# private session bus of its own, and stops both afterwards: the applications
# it starts own the application's bus name without meeting those of other
# tests, and focus, activation and placement behave as on a desktop (a bare
# X server has no window manager to give a window the focus or stack it).
# (xvfb-run splits paths that hold spaces.) A test that needs another screen
# sets TS_XVFB_SCREEN, e.g. 1366x768x24 for a laptop (1600x1000x24 unless given).
set -euo pipefail
folder=$(mktemp -d)
server=""
manager=""
cleanup() {
    [ -n "$manager" ] && { kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true; }
    [ -n "$server" ] && { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    rm -rf "$folder"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${TS_XVFB_SCREEN:-1600x1000x24}" -nolisten tcp 3>"$folder/display" 2>"$folder/server.log" &
server=$!
for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$folder/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$folder/display")"
# The server answers before its manager starts.
for _ in $(seq 1 100); do
    xprop -root >/dev/null 2>&1 && break
    kill -0 "$server" 2>/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    sleep 0.1
done
# openbox reads its configuration from the XDG folders: a private, empty one
# keeps the user's own out of the tests. Under load it now and then cannot
# open a display that answers others (seen twice in full runs); it gets three
# tries.
for attempt in 1 2 3; do
    XDG_CONFIG_HOME="$folder/config" HOME="$folder" openbox --sm-disable >"$folder/wm.log" 2>&1 &
    manager=$!
    # A window mapped before the manager has taken the screen is never managed.
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.05
    done
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    manager=""
    [ "$attempt" = 3 ] && { cat "$folder/wm.log" "$folder/server.log" >&2; echo "openbox did not start" >&2; exit 1; }
    sleep 0.5
done
QT_QPA_PLATFORM=xcb dbus-run-session -- "$@"
