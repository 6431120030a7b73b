#!/usr/bin/env bash
# The headless operator session on the current display (run it under xvfb-run): starts devsim's demo
# devices and Korvi with a scripted operator who logs in as the administrator, lets the wizard add
# the simulated devices and walks through every page (device manager, logs, device configuration,
# map, live view, record plan, playback, backup, settings, tours, users, alarms, decoders), then
# closes the program, saving a picture of the screen at each page.
# Usage: operator-session.sh <bin folder> <screens folder>; non-zero when a step fails.
set -euo pipefail
bin=$(realpath "$1")
screens=$2
source "$(dirname "$0")/demo-devsim.sh"

run=$(mktemp -d)
devsim_pid=
cleanup() {
    [[ -n "$devsim_pid" ]] && { kill "$devsim_pid" 2>/dev/null || true; wait "$devsim_pid" 2>/dev/null || true; }
    rm -rf "$run"
}
trap cleanup EXIT

start_demo_devsim "$bin" "$run"
# The program draws on the X display it was given, at that display's size; the test suite's offscreen
# platform would give it a small screen of its own.
[[ -n "${DISPLAY:-}" ]] && export QT_QPA_PLATFORM=xcb
# A fresh installation; the wizard waits a little less than its default before it adds.
export KORVI_HOME="$run/home"
mkdir -p "$KORVI_HOME" "$screens"
rm -f "$screens"/*.png
printf '[GUI]\nwizardwaittime=6\n' >"$KORVI_HOME/config.ini"
chmod 600 "$KORVI_HOME/config.ini"
echo "${KORVI_ADMIN_PASSWORD:-qorvu}" | "$bin/korvi_operator" --screens "$screens" --devices 3
