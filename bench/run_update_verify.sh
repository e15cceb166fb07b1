#!/usr/bin/env bash
# The updater's signature check of a 100 MB archive beside sha256sum on the
# same file, in one run. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
archive="$root/$build/bench-update/archive.bin"
program="$root/$build/bench/update-verify-bench"

cmake --build "$root/$build" --parallel 2 --target update-verify-bench >/dev/null
mkdir -p "$(dirname "$archive")"
if [[ ! -f "$archive" ]]; then
    echo "Writing a 100 MB archive to $archive (once)"
    head -c 100000000 /dev/urandom > "$archive"
fi
# Both read a warm file: one untimed read first.
cat "$archive" > /dev/null

echo "== ours: Ed25519ph (SHA-512 of the file, then the signature)"
ours=$("$program" "$archive")
echo "$ours"
echo "== sha256sum (best of 5)"
best=""
for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    sha256sum "$archive" > /dev/null
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [[ -z "$best" ]] || (( $(echo "$took < $best" | bc -l) )); then best=$took; fi
done
printf "sha256sum: %.3f s\n" "$best"
ourSeconds=$(echo "$ours" | sed -E 's/.*: ([0-9.]+) s.*/\1/')
printf "ratio ours / sha256sum: %.2f\n" "$(echo "$ourSeconds / $best" | bc -l)"
