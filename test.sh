#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
# TS_SANITIZE=1: a build of its own with AddressSanitizer and
# UndefinedBehaviorSanitizer, running the window, document and server tests.
if [ "${TS_SANITIZE:-0}" = 1 ]; then
    exec "$root/scripts/test-sanitized.sh"
fi
"$root/scripts/configure-build.sh" test
# The libraries keep one direction: a link or include upwards, or a cycle, fails
# here, and so does a map of them that no longer matches the build.
map=$(mktemp)
python3 "$root/scripts/check-layers.py" --map "$map" "$root/build"
if ! diff -u "$root/docs/library-map.md" "$map"; then
    echo "docs/library-map.md is out of date: scripts/check-layers.py --map docs/library-map.md build"
    rm -f "$map"
    exit 1
fi
rm -f "$map"
# Every C++ file keeps the one style .clang-format writes down.
git -C "$root" ls-files -z '*.cpp' '*.h' | (cd "$root" && xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run -Werror)
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
# The tests run on a private session bus, never the user's (the Xvfb tests
# start one more of their own beside their display).
bus=(dbus-run-session --)
# Concurrent code must also hold up when only two processors are available.
# (grep -q would stop reading early, and under pipefail ctest's broken pipe
# would then skip these tests on a slow machine.)
if [ -n "$(ctest -N -L concurrency | grep 'Test *#')" ]; then
    taskset -c 0,1 "${bus[@]}" ctest --output-on-failure -L concurrency --timeout 600
fi
# A window test that fails under the load of a cold run gets one more try;
# a fault that repeats still fails the run, and the end of the run names the
# tests that needed their retry.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"${bus[@]}" ctest --output-on-failure --parallel "$(nproc)" --timeout 600 --repeat until-pass:2 2>&1 | tee "$log" || status=$?
retried=$("$root/scripts/list-retried-tests.sh" <"$log")
if [ -n "$retried" ]; then
    echo "Passed only on their retry:"
    sed 's/^/    /' <<<"$retried"
else
    echo "No test needed its retry."
fi
[ "$status" = 0 ] || exit "$status"
"$root/scripts/build-package.sh"
