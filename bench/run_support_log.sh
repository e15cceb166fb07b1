#!/bin/sh
# The support log's 24-hour collection beside awk and grep with the same time
# filter over the same file (the times are ISO 8601 UTC, so they compare as
# text). Usage: bench/run_support_log.sh [BUILD_DIR] [MEGABYTES]
set -eu
build=${1:-build}
megabytes=${2:-200}
out=$(KEEP_SUPPORT_LOG=1 "$build/bench/support-log-bench" "$megabytes")
echo "$out"
folder=${out##*kept in }
file="$folder/tessellarium.log"
echo "awk:"
/usr/bin/time -f "  %e s, peak %M KB" awk -F'\t' '$1 >= "2024-05-02T12:00:00Z" && $1 <= "2024-05-03T12:00:00Z"' "$file" > /dev/null
echo "grep (the window's two dates):"
/usr/bin/time -f "  %e s, peak %M KB" grep -E '^2024-05-0(2T1[2-9]|2T2|3T0|3T1[01]|3T12:00:00Z)' "$file" > /dev/null
rm -rf "$folder"
