#!/usr/bin/env bash
# Runs a test program with home, configuration, data, state, cache and
# runtime folders of its own in a fresh temporary folder, removed afterwards:
# settings, recent items, caches and sockets a test leaves behind never land
# in the user's home, and no test sees another's.
set -euo pipefail
scratch=$(mktemp -d)
cleanup() {
    # Cases lock folders to test saving into them; unlock before removing.
    chmod -R u+rwX "$scratch" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/state" "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data"
export XDG_STATE_HOME="$scratch/state"
export XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
"$@"
