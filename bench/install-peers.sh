#!/usr/bin/env bash
# Installs what the benchmarks need beside the build and the tests (their
# peers, profilers and Google Benchmark) and configures build/ so that the
# benchmark programs are part of it; each benchmark script builds its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run test bench
# Google Benchmark may have arrived after the tree was configured.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_WITH_TESTS=ON >/dev/null
