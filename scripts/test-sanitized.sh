#!/usr/bin/env bash
# Builds into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the tests labelled "sanitize": the windows, the documents, the
# tsdiff server and the application under faults. The normal build is untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run test
build="$root/build-sanitize"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build" --parallel "${TS_BUILD_JOBS:-$(nproc)}"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Leaks are not judged here (Qt and fontconfig keep caches for the process);
# any other report ends the program that made it, so the test fails.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# On a private session bus, as the normal run: the document tests own the
# application's bus name for a moment and must not meet the user's session.
dbus-run-session -- ctest --output-on-failure -L sanitize --parallel "${TS_TEST_JOBS:-$(nproc)}" --timeout 1800
