#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# TS_SANITIZE=1: a build of its own with AddressSanitizer and
# UndefinedBehaviorSanitizer, running the window, document and server tests.
if [ "${TS_SANITIZE:-0}" = 1 ]; then
    exec "$root/scripts/test-sanitized.sh"
fi
"$root/scripts/configure-build.sh"
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
# Concurrent code must also hold up when only two processors are available.
if ctest -N -L concurrency | grep -q 'Test *#'; then
    taskset -c 0,1 ctest --output-on-failure -L concurrency --timeout 600
fi
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
