#!/usr/bin/env bash
# Installs what is missing and builds into build/.
#   configure-build.sh        the programs only (./run.sh)
#   configure-build.sh test   the programs, their tests, examples and probes (./test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
mode=${1:-run}
case "$mode" in
    run) lists=(run); with_tests=OFF ;;
    test) lists=(run test); with_tests=ON ;;
    *) echo "usage: configure-build.sh [test]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh" "${lists[@]}"
configured=$(sed -n 's/^TS_WITH_TESTS:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
strict=$(sed -n 's/^TS_WARNINGS_AS_ERRORS:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
# A tree configured for the tests keeps them, and its warnings stay errors,
# when ./run.sh builds it again.
if [ ! -f "$build/build.ninja" ] || { [ "$with_tests" = ON ] && [ "$configured$strict" != ONON ]; }; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_WITH_TESTS="$with_tests" \
        -DTS_WARNINGS_AS_ERRORS="$with_tests"
fi
cmake --build "$build" --parallel "$(nproc)"
