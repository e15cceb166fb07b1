# Sourced by the benchmark scripts on a long generated history:
# `ensure_history_repository` writes "$repository" with $commits commits by
# gen_history_repository.py, unless the one there was written by the same
# generator for the same count.
ensure_history_repository() {
    local generator="$root/bench/gen_history_repository.py"
    local stamp
    stamp="$(sha256sum "$generator" | cut -d' ' -f1) $commits"
    if [ "$(cat "$repository.generator" 2>/dev/null)" != "$stamp" ]; then
        echo "Writing the repository into $repository" >&2
        rm -rf "$repository" "$repository.generator"
        python3 "$generator" --out "$repository" --commits "$commits"
        echo "$stamp" > "$repository.generator"
    fi
}
