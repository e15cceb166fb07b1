#!/usr/bin/env bash
# The chrome backdrop's box blur of a sidebar strip, timed over many rounds.
# See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true

cmake --build "$root/$build" --parallel 2 --target box-blur-bench >/dev/null
"$root/$build/bench/box-blur-bench" "$@"
