#!/usr/bin/env bash
# Reads the output of `ctest --repeat until-pass:N` and lists the tests that
# failed a try and then passed: a fault that comes and goes hides behind the
# retry unless someone is told.
set -euo pipefail
awk '
    # "    Test #52: name ....   Passed" (a try) or "3/90 Test #52: name ....***Failed" (the last).
    match($0, /Test +#[0-9]+: [^ ]+ /) {
        split(substr($0, RSTART, RLENGTH), words, " ")
        name = words[3]
        if ($0 ~ /\.+ +Passed/) {
            if (failed[name]) retried[name] = 1
        } else if ($0 ~ /\.\.\.\*\*\*|\.+ +(Not Run|Exception|Timeout|Failed)/) {
            failed[name] = 1
        }
    }
    END { for (name in retried) print name }
' | sort
