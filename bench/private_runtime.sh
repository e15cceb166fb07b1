# Sourced by the benchmark scripts that start the application or the Git
# service. Both put their sockets in XDG_RUNTIME_DIR (a folder shared by every
# program of the user when it is unset), so a run there could talk to another
# build's service or application, or wait on one that never answers.
# `use_private_runtime_dir [FOLDER]` points XDG_RUNTIME_DIR at a folder of
# this run's own: FOLDER (inside the script's scratch folder, which the script
# removes), else a new temporary folder removed when the script exits.
use_private_runtime_dir() {
    if [ $# -gt 0 ]; then
        XDG_RUNTIME_DIR=$1
        mkdir -p "$XDG_RUNTIME_DIR"
    else
        XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/bench-runtime.XXXXXX")
        trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    fi
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
}
