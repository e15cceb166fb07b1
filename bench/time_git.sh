# Sourced by the benchmark scripts that time git beside us: `time_git ARGS…`
# runs `git -C "$repository" ARGS…` "$repeats" times and prints the median
# time in milliseconds and the line count of the last run's output.
median_of_lines() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

time_git() {
    local lines=0 start end times=()
    for _ in $(seq "$repeats"); do
        start=$(date +%s%N)
        lines=$(git -C "$repository" "$@" | wc -l)
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000000 )))
    done
    echo "$(printf '%s\n' "${times[@]}" | median_of_lines) $lines"
}

# `time_git_head N ARGS…`: the same, for the first N lines of the output
# (git stops when the pipe closes): its time to a first screenful.
time_git_head() {
    local count=$1 start end times=()
    shift
    for _ in $(seq "$repeats"); do
        start=$(date +%s%N)
        git -C "$repository" "$@" | head -n "$count" > /dev/null || true
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000000 )))
    done
    echo "$(printf '%s\n' "${times[@]}" | median_of_lines) $count"
}
