#!/usr/bin/env bash
# Runs a command on the current X display under the openbox window manager, as on a desktop, and
# exits with the command's status. Usage: with-window-manager.sh <command> [arguments...]
set -euo pipefail
log=$(mktemp)
wm=
trap 'if [[ -n "$wm" ]]; then kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; fi; rm -f "$log"' EXIT
# The manager announces itself on the root window once it manages windows; one still starting after
# ten seconds is given the command all the same. One that ends first is started again, and its own
# words are shown when it never starts.
managed() {
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm" 2>/dev/null || return 1
        sleep 0.1
    done
}
for attempt in 1 2 3; do
    openbox --sm-disable >"$log" 2>&1 &
    wm=$!
    managed && break
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    wm=
    if [[ $attempt == 3 ]]; then
        echo "openbox did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
done
"$@"
