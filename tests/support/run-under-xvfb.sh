#!/usr/bin/env bash
# Runs a program on a private virtual X server and a private session bus of
# its own, and stops the server afterwards: the applications it starts own
# the application's bus name without meeting those of other tests. (xvfb-run
# splits paths that hold spaces.)
set -euo pipefail
folder=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$folder/display" 2>"$folder/server.log" &
server=$!
for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$folder/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$folder/display")" QT_QPA_PLATFORM=xcb dbus-run-session -- "$@"
