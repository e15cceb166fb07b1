#!/usr/bin/env bash
# Registers the built application with the user's desktop, or removes the
# registration: its desktop entry (the handler of tessellarium: links) and
# the bus's service file for app.tessellarium.v4, both under $XDG_DATA_HOME
# (default ~/.local/share), then refreshes the desktop's database and makes
# the entry the default handler of the scheme ($XDG_CONFIG_HOME/mimeapps.list).
# Running it again changes nothing.
#
# usage: scripts/register-desktop.sh install [PROGRAM]   (default: build/bin/Tessellarium)
#        scripts/register-desktop.sh remove
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
id=app.tessellarium.v4
scheme=x-scheme-handler/tessellarium
data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}
entries="$data/applications"
services="$data/dbus-1/services"

usage() {
    echo "usage: $0 install [PROGRAM] | remove" >&2
    exit 2
}

# The template with the program's absolute path, written in place only when
# it changes. A path of plain characters goes in without quotes, which
# xdg-open reads only without a desktop environment of its own.
fill() {
    local template=$1 target=$2 program=$3 filled
    filled=$(PROGRAM="$program" python3 -c '
import os, re, sys
program = os.environ["PROGRAM"]
text = open(sys.argv[1]).read()
if re.fullmatch(r"[A-Za-z0-9/._+-]+", program):
    text = text.replace("\"@TS_APPLICATION_PROGRAM@\"", program)
sys.stdout.write(text.replace("@TS_APPLICATION_PROGRAM@", program))' "$template")
    if [ ! -f "$target" ] || [ "$(cat "$target")" != "$filled" ]; then
        printf '%s\n' "$filled" >"$target.new"
        mv "$target.new" "$target"
    fi
}

case "${1:-}" in
install)
    program=$(realpath "${2:-$root/build/bin/Tessellarium}")
    [ -x "$program" ] || { echo "$0: $program is not a built program" >&2; exit 1; }
    case "$program" in *[\"\`\$\\]*) echo "$0: the program's path holds a character a desktop entry cannot quote" >&2; exit 1 ;; esac
    mkdir -p "$entries" "$services"
    fill "$root/packaging/$id.desktop.in" "$entries/$id.desktop" "$program"
    fill "$root/packaging/$id.service.in" "$services/$id.service" "$program"
    update-desktop-database "$entries"
    xdg-mime default "$id.desktop" "$scheme"
    echo "registered $program for tessellarium: links and as $id on the session bus"
    ;;
remove)
    rm -f "$entries/$id.desktop" "$services/$id.service"
    [ -d "$entries" ] && update-desktop-database "$entries"
    mimeapps="$config/mimeapps.list"
    if [ -f "$mimeapps" ]; then
        sed -i "\\|^$scheme=$id.desktop;\\?\$|d" "$mimeapps"
    fi
    echo "removed the registration of $id"
    ;;
*)
    usage
    ;;
esac
