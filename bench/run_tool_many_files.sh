#!/bin/sh
# tsdiff handed N files (10,000 by default) at once, its checks of every file
# and of duplicates through to the record it would send (the recording build
# of the tool writes the request to a file instead of sending it), beside `ls`
# given the same argument list (starting a program with that many
# arguments and looking at every file once). The load average comes first.
# Usage: bench/run_tool_many_files.sh [BUILD_DIR] [FILES]
set -eu
build=$(cd "${1:-build}" && pwd)
files=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
cd "$work/files"
i=0
while [ "$i" -lt "$files" ]; do
    echo "$i" > "file-$i.txt"
    i=$((i + 1))
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ls of $files files:"
/usr/bin/time -f "  %e s, peak %M KB" sh -c 'ls -l -- "$@" > /dev/null' ls file-*.txt
echo "tsdiff --no-stdin of $files files:"
XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" TSDIFF_TEST_RECORDS="$work/records" \
    /usr/bin/time -f "  %e s, peak %M KB" "$build/tests/tsdiff/recording/tsdiff" --no-stdin file-*.txt
echo "  files in the request: $(grep -o '"filePath"' "$work/records" | wc -l)"
