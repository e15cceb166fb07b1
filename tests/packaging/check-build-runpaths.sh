#!/usr/bin/env bash
# Fails when a program or library of the build tree's installed layout (bin/
# and lib/) searches the current folder for its libraries: an empty entry in
# a library search path means the current folder, and git runs the tools from
# the repository's top folder, so a library planted in a cloned repository
# would be loaded.
set -euo pipefail
build=$1
status=0
while IFS= read -r -d '' file; do
    runpath=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*\(runpath\|rpath\): \[\(.*\)\]/\2/p')
    [ -n "$runpath" ] || continue
    case "$runpath" in
        :* | *: | *::*)
            echo "$file searches the current folder: [$runpath]"
            status=1
            ;;
    esac
done < <(find "$build/bin" "$build/lib" -type f \( -name '*.so' -o -perm -u+x \) -print0)
exit "$status"
