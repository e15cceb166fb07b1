# Sourced by the benchmark scripts that time git beside us: `time_git ARGS…`
# runs `git -C "$repository" ARGS…` "$repeats" times and prints the best
# time in milliseconds and the line count of the last run's output.
time_git() {
    local best="" lines=0 start end ms
    for _ in $(seq "$repeats"); do
        start=$(date +%s%N)
        lines=$(git -C "$repository" "$@" | wc -l)
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best $lines"
}

# `time_git_head N ARGS…`: the same, for the first N lines of the output
# (git stops when the pipe closes): its time to a first screenful.
time_git_head() {
    local count=$1 best="" start end ms
    shift
    for _ in $(seq "$repeats"); do
        start=$(date +%s%N)
        git -C "$repository" "$@" | head -n "$count" > /dev/null || true
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best $count"
}
