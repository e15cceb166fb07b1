#!/usr/bin/env bash
# Times the comparison the application runs, and the engine alone, against git's
# word and line diffs on generated pairs and on the file pairs of two folders.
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
(or only the CASEs named), times four programs on the same pair: the
application's comparison (text-difference-task-compare: its text difference
task with the default options, as a new comparison runs it), the engine's
generator alone (tscore-compare), git diff --no-index --word-diff=porcelain
and git diff --no-index.

With --folders or --npm it runs the folder mode instead: every file pair
that differs between two folders (files present on both sides, text only)
is compared by the application's comparison (all pairs in one process, each
pair timed on its own) and by git diff --no-index --word-diff=porcelain (each
pair timed as one command); the worst and the median time ratio are
reported, and the patch of the application's comparison for each pair must
rebuild B with GNU patch and with git apply, within 10 s a pair, its
changed-line total staying within 2 % of git diff's. With
--all as well, the cases run first and the folder mode follows in the same run.

Options:
  --folders A B     folder mode on the folders A and B
  --npm PKG PKG     folder mode on two npm packages (e.g. typescript@5.4.5
                    typescript@5.5.4), fetched with npm pack into
                    BUILD-DIR/bench-npm
  --all             with --folders or --npm: every case (or the CASEs and
                    sizes named) first, then the folder mode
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
folder_a=""
folder_b=""
npm_a=""
npm_b=""
with_cases=0
while [ $# -gt 0 ]; do
    case "$1" in
        --folders) folder_a=${2:?--folders needs two folders}; folder_b=${3:?--folders needs two folders}; shift 3 ;;
        --npm) npm_a=${2:?--npm needs two package specs}; npm_b=${3:?--npm needs two package specs}; shift 3 ;;
        --sizes) sizes=${2:?--sizes needs a value}; shift 2 ;;
        --timeout) cap=${2:?--timeout needs a value}; shift 2 ;;
        --build-dir) build=${2:?--build-dir needs a value}; shift 2 ;;
        --inputs) inputs=${2:?--inputs needs a value}; shift 2 ;;
        --list) list_only=1; shift ;;
        --all) with_cases=1; shift ;;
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

# Build the engine program (ninja makes this a no-op when nothing changed;
# CMAKE_BUILD_PARALLEL_LEVEL caps the jobs). A failed build stops
# the run: an old engine binary would be timed without anyone noticing.
"$root/bench/install-peers.sh"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if ! cmake --build "$build" --target tscore-compare text-difference-task-compare --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"; then
    echo "run_compare.sh: the build failed; nothing was timed" >&2
    exit 1
fi
build=$(cd "$build" && pwd)
engine="$build/bench/tscore-compare"
if [ ! -x "$engine" ]; then
    echo "Note: $engine is not built yet; the engine column is skipped." >&2
    engine=""
fi
task="$build/bench/text-difference-task-compare"
if [ ! -x "$task" ]; then
    echo "Note: $task is not built yet; the application's column is skipped." >&2
    task=""
fi

# The user's and the system's git configuration (diff algorithm, external diff
# tools, …) would change what git is asked to do, so neither is read.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
unset GIT_EXTERNAL_DIFF GIT_DIFF_OPTS

# Fetches an npm package (NAME@VERSION) once and prints the folder it is
# unpacked in.
fetch_npm() {
    local package=$1 store="$build/bench-npm"
    local folder="$store/${package//\//_}"
    if [ ! -d "$folder/package" ]; then
        mkdir -p "$folder"
        local tarball
        tarball=$(cd "$folder" && npm pack --silent "$package" | tail -n1)
        tar -xzf "$folder/$tarball" -C "$folder"
    fi
    echo "$folder/package"
}

# Folder mode: see the usage.
run_folders() {
    local left=$1 right=$2
    if [ ! -d "$left" ] || [ ! -d "$right" ]; then
        echo "run_compare.sh: $left and $right must both be folders" >&2
        exit 2
    fi
    if [ -z "$task" ]; then
        echo "run_compare.sh: the folder mode needs text-difference-task-compare" >&2
        exit 1
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work" ${scratch:+"$scratch"}' EXIT
    local skipped=0 count=0 relative
    : > "$work/list"
    while IFS= read -r -d '' relative; do
        relative=${relative#./}
        local a="$left/$relative" b="$right/$relative"
        [ -f "$b" ] || continue
        cmp -s "$a" "$b" && continue
        # Binary or not UTF-8: git shows no word diff for it and the engine reads text only.
        if grep -qaP '\x00' "$a" "$b" || ! iconv -f UTF-8 -t UTF-8 "$a" >/dev/null 2>&1 \
            || ! iconv -f UTF-8 -t UTF-8 "$b" >/dev/null 2>&1; then
            skipped=$((skipped + 1))
            continue
        fi
        count=$((count + 1))
        printf '%s\t%s\t%s\n' "$(cd "$(dirname "$a")" && pwd)/$(basename "$a")" \
            "$(cd "$(dirname "$b")" && pwd)/$(basename "$b")" "$work/$count.patch" >> "$work/list"
        echo "$relative" >> "$work/names"
    done < <(cd "$left" && find . -type f -print0 | sort -z)
    if [ "$count" -eq 0 ]; then
        echo "No differing text files in $left and $right."
        return
    fi
    echo "Comparing $count differing file pairs ($skipped binary or non-UTF-8 pairs skipped)" >&2
    if ! "$task" --pairs "$work/list" > "$work/engine"; then
        echo "run_compare.sh: text-difference-task-compare failed on the folder pairs" >&2
        exit 1
    fi

    local index=0 a b patch name failures=0 engine_lines=0 git_lines=0
    : > "$work/rows"
    while IFS=$'\t' read -r a b patch; do
        index=$((index + 1))
        name=$(sed -n "${index}p" "$work/names")
        local mine start theirs added deleted mine_lines
        mine=$(sed -n "${index}p" "$work/engine")
        start=$EPOCHREALTIME
        (cd / && git diff --no-index --word-diff=porcelain "$a" "$b" >/dev/null) || true
        theirs=$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.6f", e - s }')
        read -r added deleted _ < <(cd / && git diff --no-index --numstat "$a" "$b" || true)
        git_lines=$((git_lines + added + deleted))
        mine_lines=$(tail -n +3 "$patch" | grep -c '^[-+]' || true)
        engine_lines=$((engine_lines + mine_lines))
        # The patch must rebuild B from A with both programs.
        local scratch_dir="$work/apply"
        local applied=ok
        for tool in patch git; do
            rm -rf "$scratch_dir" && mkdir -p "$scratch_dir"
            cp "$a" "$scratch_dir/$(basename "$b")"
            if [ "$tool" = patch ]; then
                (cd "$scratch_dir" && patch -p1 --quiet --batch -i "$patch" >/dev/null 2>&1) || applied="patch failed"
            else
                (cd "$scratch_dir" && git apply -p1 "$patch" >/dev/null 2>&1) || applied="git apply failed"
            fi
            [ "$applied" = ok ] && ! cmp -s "$scratch_dir/$(basename "$b")" "$b" && applied="$tool: B differs"
            [ "$applied" = ok ] || break
        done
        awk -v m="$mine" 'BEGIN { exit !(m > 10) }' && applied="the comparison took ${mine} s, more than 10 s"
        [ "$applied" = ok ] || { failures=$((failures + 1)); echo "Patch check failed for $name: $applied" >&2; }
        awk -v m="$mine" -v t="$theirs" -v n="$name" -v ml="$mine_lines" -v gl="$((added + deleted))" \
            'BEGIN { printf "%.4f %.6f %.6f %d %d %s\n", (t > 0 ? m / t : 0), m, t, ml, gl, n }' >> "$work/rows"
    done < "$work/list"

    sort -n -r "$work/rows" > "$work/sorted"
    echo
    echo "$(git --version), $(nproc) processors; load: $(uptime | sed 's/.*load average: //')"
    echo "Folder mode: $left against $right, $count differing text file pairs"
    echo "The slowest pairs against git word-diff (application s, git word-diff s, changed lines application/git):"
    printf '  %-8s %10s %10s %9s %9s  %s\n' ratio app git lines git file
    head -n 10 "$work/sorted" | awk '{ printf "  %-8s %10s %10s %9s %9s  %s\n", $1, $2, $3, $4, $5, $6 }'
    awk '{ r[NR] = $1; m += $2; t += $3 } END {
        n = NR; median = (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
        printf "Worst ratio %.2f, median ratio %.2f (sorted by ratio); application %.2f s in all, git word-diff %.2f s\n", r[1], median, m, t
    }' "$work/sorted"
    awk -v e="$engine_lines" -v g="$git_lines" -v f="$failures" -v n="$count" 'BEGIN {
        d = (g > 0) ? (e - g) / g * 100 : 0
        printf "Changed lines: application %d, git diff %d (%+.2f %%, goal within 2 %%): %s\n", e, g, d, (d <= 2 && d >= -2) ? "met" : "not met"
        printf "Patches made within 10 s that rebuild B with GNU patch and git apply: %d of %d\n", n - f, n
    }'
}

if [ -n "$npm_a" ]; then
    folder_a=$(fetch_npm "$npm_a")
    folder_b=$(fetch_npm "$npm_b")
fi
if [ -n "$folder_a" ] && [ $with_cases -eq 0 ]; then
    run_folders "$folder_a" "$folder_b"
    exit 0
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
    printf '%-16s %9s %9s   %9s %9s   %9s %9s   %9s %9s   %8s %8s\n' "$@"
}
echo
echo "$(git --version), $(nproc) processors, cap ${cap}s per command, inputs in $inputs"
echo "Load at the start: $(uptime | sed 's/.*load average: //')"
printf '%-16s %19s   %19s   %19s   %19s   %17s\n' "" "application" "engine" "git word-diff" "git diff" "app/word-diff"
row "case" "s" "MiB" "s" "MiB" "s" "MiB" "s" "MiB" "time" "memory"

goal=""
for name in "${selected[@]}"; do
    a="$inputs/$name.a.txt"
    b="$inputs/$name.b.txt"
    if [ -n "$task" ]; then
        read -r t_wall t_kib t_status < <(measure "text-difference-task-compare on $name" "$task" "$a" "$b")
    else
        t_wall=0 t_kib=0 t_status=skip
    fi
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
        $(cells "$t_wall" "$t_kib" "$t_status") \
        $(cells "$e_wall" "$e_kib" "$e_status") \
        $(cells "$w_wall" "$w_kib" "$w_status") \
        $(cells "$l_wall" "$l_kib" "$l_status") \
        "$(ratio "$t_wall" "$t_status" "$w_wall" "$w_status" "$cap")" \
        "$(ratio "$t_kib" "$t_status" "$w_kib" "$w_status" "$t_kib")"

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
echo "Load at the end: $(uptime | sed 's/.*load average: //')"

if [ -n "$folder_a" ]; then
    run_folders "$folder_a" "$folder_b"
fi
