#!/usr/bin/env bash
# Installs what is missing, builds the programs and opens the comparison of FILE_A and FILE_B in the
# application, or with no files its welcome window.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/configure-build.sh" >&2
if [ ! -f "${XDG_DATA_HOME:-$HOME/.local/share}/applications/app.tessellarium.v4.desktop" ]; then
    echo "To open tessellarium: links and serve the desktop's requests with this build, run: $root/scripts/register-desktop.sh install" >&2
fi
if [ $# -ne 0 ] && [ $# -ne 2 ]; then
    echo "usage: ./run.sh [FILE_A FILE_B]" >&2
    exit 2
fi
exec "$root/build/bin/Tessellarium" "$@"
