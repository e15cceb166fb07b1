# What the bench scripts share; sourced once they know the project's root.

# Ends the script unless each named file of the build is there to run.
require_built() {
    for built in "$@"; do
        [ -x "$built" ] || { echo "${0##*/}: $built is not built" >&2; exit 1; }
    done
}

# Ends the script unless each named command is installed.
require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "${0##*/}: $tool is not installed (bench/packages.txt)" >&2; exit 1; }
    done
}
