#!/usr/bin/env bash
# Installs the Debian packages of the lists named (run, test, bench; run when
# none is named) that are missing, and highlight.js for syntax colouring.
#   run    scripts/packages-run.txt: building and running the program
#   test   scripts/packages-test.txt: what the tests add
#   bench  bench/packages.txt: what the benchmarks add
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
declare -A list_files=([run]="$here/packages-run.txt" [test]="$here/packages-test.txt"
                       [bench]="$here/../bench/packages.txt")
[ $# -gt 0 ] || set -- run
wanted=()
for list in "$@"; do
    [ -n "${list_files[$list]:-}" ] || { echo "install-deps.sh: no package list named $list" >&2; exit 2; }
    mapfile -t -O "${#wanted[@]}" wanted < <(grep -v -E '^\s*(#|$)' "${list_files[$list]}")
done
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
install_highlighter() {
    # highlight.js for syntax colouring, at the version pinned in its lock file; never committed.
    local folder="$here/../core/resources/highlighter"
    [ -d "$folder/node_modules/highlight.js" ] && return 0
    # Debian's nodejs comes without npm; other builds of Node.js bring their own.
    command -v npm >/dev/null || $SUDO apt-get install -y -qq --no-install-recommends npm
    # npm's download cache and logs go to a folder of their own, not the home folder.
    local cache
    cache=$(mktemp -d)
    (cd "$folder" && npm ci --cache "$cache" --no-update-notifier --no-audit --no-fund --loglevel=error)
    rm -rf "$cache"
}
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
install_highlighter
