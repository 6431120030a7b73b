#!/usr/bin/env bash
# Runs a command on a virtual display of its own: xvfb-display.sh [-s "server arguments"] command...
# The X server picks a free display itself (-displayfd), so programs started at once never share one,
# as xvfb-run -a's probing of lock files can let them.
set -uo pipefail

server_args=(-screen 0 1280x1024x24)
while (($#)); do
    case "$1" in
    -a) shift ;;
    -s)
        read -ra server_args <<<"$2"
        shift 2
        ;;
    *) break ;;
    esac
done
(($#)) || { echo "usage: xvfb-display.sh [-s \"server arguments\"] command..." >&2; exit 2; }

dir=$(mktemp -d)
server=
cleanup() {
    [[ -n "$server" ]] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
    rm -rf "$dir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp "${server_args[@]}" 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The number is written once the server takes connections.
for _ in $(seq 1 1200); do
    [[ -s "$dir/display" ]] && break
    kill -0 "$server" 2>/dev/null || { cat "$dir/server.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[[ -s "$dir/display" ]] || { cat "$dir/server.log" >&2; echo "Xvfb gave no display within a minute" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$dir/display")"
unset XAUTHORITY

"$@"
