#!/usr/bin/env bash
# Times the text comparison engine against git's word and line diffs on generated pairs.
# See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
generator="$root/bench/gen_inputs.py"
all_sizes=10k,100k,1m
goal_case=1m-1pct

usage() {
    cat <<EOF
Usage: bench/run_compare.sh [options] [CASE...]

Builds the tree if needed, writes the input pairs once and, for every case
(or only the CASEs named), times three programs on the same pair:
the engine (tscore-compare), git diff --no-index --word-diff=porcelain and
git diff --no-index.

Options:
  --sizes LIST      comma-separated subset of $all_sizes (default: all)
  --timeout SEC     time cap per command (default: 600)
  --build-dir DIR   build tree to use (default: build)
  --inputs DIR      where the pairs are kept (default: BUILD-DIR/bench-inputs)
  --list            print the case names and exit
  -h, --help        show this help
EOF
}

sizes=$all_sizes
cap=600
build="$root/build"
inputs=""
list_only=0
wanted=()
while [ $# -gt 0 ]; do
    case "$1" in
        --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
        --timeout) cap=${2:?--timeout needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inputs) inputs=${2:?--inputs needs a value}; shift 2 ;;
        --list) list_only=1; shift ;;
        -h|--help) usage; exit 0 ;;
        -*) echo "run_compare.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
        *) wanted+=("$1"); shift ;;
    esac
done
if ! [[ "$cap" =~ ^[1-9][0-9]*$ ]]; then
    echo "run_compare.sh: --timeout takes a whole number of seconds" >&2
    exit 2
fi

mapfile -t known < <(python3 "$generator" --list --sizes "$all_sizes")
if [ $list_only -eq 1 ]; then
    printf '%s\n' "${known[@]}"
    exit 0
fi
if [ ${#wanted[@]} -gt 0 ]; then
    for name in "${wanted[@]}"; do
        if ! printf '%s\n' "${known[@]}" | grep -qxF -- "$name"; then
            echo "run_compare.sh: unknown case '$name' (--list shows them)" >&2
            exit 2
        fi
    done
    selected=("${wanted[@]}")
else
    mapfile -t selected < <(python3 "$generator" --list --sizes "$sizes")
fi

# Build (ninja makes this a no-op when nothing changed). A failed build stops
# the run: an old engine binary would be timed without anyone noticing.
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! cmake --build "$build" --parallel "$(nproc)"; then
    echo "run_compare.sh: the build failed; nothing was timed" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
engine="$build/bench/tscore-compare"
if [ ! -x "$engine" ]; then
    echo "Note: $engine is not built yet; the engine column is skipped." >&2
    engine=""
fi

# Inputs are reused across runs until the generator itself changes.
inputs=${inputs:-$build/bench-inputs}
mkdir -p "$inputs"
inputs=$(cd "$inputs" && pwd)
stamp=$(sha256sum "$generator" | cut -d' ' -f1)
if [ "$(cat "$inputs/.generator" 2>/dev/null)" != "$stamp" ]; then
    for name in "${known[@]}"; do
        rm -f "$inputs/$name.a.txt" "$inputs/$name.b.txt"
    done
    echo "$stamp" > "$inputs/.generator"
fi
missing=()
for name in "${selected[@]}"; do
    [ -f "$inputs/$name.a.txt" ] && [ -f "$inputs/$name.b.txt" ] || missing+=("$name")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Writing inputs into $inputs: ${missing[*]}" >&2
    python3 "$generator" --out "$inputs" --sizes "$all_sizes" \
        --cases "$(IFS=,; echo "${missing[*]}")"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The user's and the system's git configuration (diff algorithm, external diff
# tools, …) would change what git is asked to do, so neither is read.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
unset GIT_EXTERNAL_DIFF GIT_DIFF_OPTS

# Runs one command under the cap; prints "<wall s> <peak KiB> <exit status>".
# git diff exits 1 when the files differ, so 0 and 1 both mean success.
measure() {
    local label=$1; shift
    # Run from / so git finds no repository and reads no repository configuration.
    (cd / && /usr/bin/time -o "$scratch/time" -f '%e %M %x' \
        timeout -k 10 "$cap" "$@" >/dev/null 2>"$scratch/stderr") || true
    local wall kib status
    read -r wall kib status < <(tail -n1 "$scratch/time")
    if [ "$status" != 0 ] && [ "$status" != 1 ] && [ "$status" != 124 ]; then
        echo "Note: $label exited with status $status: $(head -c 300 "$scratch/stderr")" >&2
    fi
    echo "$wall $kib $status"
}

# Formats one measurement as the two table cells "seconds MiB".
cells() {
    local wall=$1 kib=$2 status=$3
    local mib
    mib=$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')
    case "$status" in
        skip) echo "- -" ;;
        0|1) echo "$wall $mib" ;;
        124) echo ">${cap}s >=$mib" ;;
        *) echo "failed($status) -" ;;
    esac
}

# Prints mine/theirs. A timed-out run of mine gives a lower bound: its time
# is the cap, and its peak so far is what it had reached when stopped.
ratio() {
    local mine=$1 mine_status=$2 theirs=$3 theirs_status=$4 at_cap=$5
    case "$mine_status:$theirs_status" in
        [01]:[01]) awk -v a="$mine" -v b="$theirs" \
            'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }' ;;
        124:[01]) awk -v a="$at_cap" -v b="$theirs" \
            'BEGIN { if (b > 0) printf ">=%.2f", a / b; else print "-" }' ;;
        *) echo "-" ;;
    esac
}

row() {
    printf '%-16s %9s %9s   %9s %9s   %9s %9s   %8s %8s\n' "$@"
}
echo
echo "$(git --version), $(nproc) processors, cap ${cap}s per command, inputs in $inputs"
printf '%-16s %19s   %19s   %19s   %17s\n' "" "engine" "git word-diff" "git diff" "engine/word-diff"
row "case" "s" "MiB" "s" "MiB" "s" "MiB" "time" "memory"

goal=""
for name in "${selected[@]}"; do
    a="$inputs/$name.a.txt"
    b="$inputs/$name.b.txt"
    if [ -n "$engine" ]; then
        read -r e_wall e_kib e_status < <(measure "tscore-compare on $name" "$engine" "$a" "$b")
    else
        e_wall=0 e_kib=0 e_status=skip
    fi
    read -r w_wall w_kib w_status < <(measure "git word-diff on $name" \
        git diff --no-index --word-diff=porcelain "$a" "$b")
    read -r l_wall l_kib l_status < <(measure "git diff on $name" \
        git diff --no-index "$a" "$b")
    # shellcheck disable=SC2046  # cells prints two words on purpose
    row "$name" \
        $(cells "$e_wall" "$e_kib" "$e_status") \
        $(cells "$w_wall" "$w_kib" "$w_status") \
        $(cells "$l_wall" "$l_kib" "$l_status") \
        "$(ratio "$e_wall" "$e_status" "$w_wall" "$w_status" "$cap")" \
        "$(ratio "$e_kib" "$e_status" "$w_kib" "$w_status" "$e_kib")"

    if [ "$name" = "$goal_case" ] && [ -n "$engine" ]; then
        goal=$(awk -v et="$e_wall" -v em="$e_kib" -v es="$e_status" \
                   -v wt="$w_wall" -v wm="$w_kib" -v ws="$w_status" 'BEGIN {
            if ((es != 0 && es != 1) || (ws != 0 && ws != 1)) { print "not measured"; exit }
            print (et <= wt / 2 && em <= wm) ? "met" : "not met"
        }')
    fi
done

if [ -n "$goal" ]; then
    echo
    echo "Goal on $goal_case (engine at most half of git word-diff's time, no more peak memory): $goal"
fi
