#!/usr/bin/env bash
# The headless operator session, on virtual displays of its own (Xvfb) under the openbox window
# manager: starts devsim's demo devices, a cloud account server and Korvi with a scripted operator who
# logs in as the administrator,
# lets the wizard add the simulated devices and walks through every page: device manager, logs, the
# device configuration window on the demo recorder (system, encode, motion detection, network tabs,
# device users, disks), map, live view with a recorder channel double-clicked in the device tree,
# sixteen windows and PTZ, record plan, playback with a download, backup and the
# restore's question, settings, tours, users, the alarm settings with motion turned on, motion that
# devsim reports (on SIGUSR1) counted by the desktop alarm tip, the alarm list, and a TV wall scheme
# with the demo decoder on
# the decoder page; the record question (no record disk yet) and the close question are answered with
# Return. A second, short run on a 1280x720 screen over the same data visits the device manager, the
# live view with the record question and playback, and closes the program. A third run logs in with a
# cloud account, lists its devices and logs out. A picture of the screen is saved at each page; the
# session fails when a step fails, when a question is not the top window, when a table header cuts
# its text, when a logout is missing from the operator's log or when devsim received no PTZ command.
# Usage: operator-session.sh <bin folder> <screens folder>; non-zero when a step fails.
set -euo pipefail
bin=$(realpath "$1")
screens=$2
here=$(dirname "$0")
source "$here/demo-devsim.sh"

run=$(mktemp -d)
devsim_pid=
cloudsim_pid=
stop() {
    if [[ -n "$1" ]]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
cleanup() {
    stop "$devsim_pid"
    stop "$cloudsim_pid"
    rm -rf "$run"
}
trap cleanup EXIT

# A cloud account server on a free port with one account that holds one device; the account's
# password is made for this run.
start_cloudsim() {
    cloud_user=operator
    cloud_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    "$bin/cloudsim" --port 0 --account "$cloud_user:$cloud_password" \
        --device "$cloud_user:CLOUD0001:Gate:admin:" >"$run/cloudsim.out" 2>&1 &
    cloudsim_pid=$!
    for _ in $(seq 100); do
        grep -q '^cloudsim listening on ' "$run/cloudsim.out" && break
        kill -0 "$cloudsim_pid" 2>/dev/null || break
        sleep 0.1
    done
    cloud_port=$(sed -n 's/^cloudsim listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$run/cloudsim.out")
    if [[ -z "$cloud_port" ]]; then
        cat "$run/cloudsim.out" >&2
        echo "cloudsim did not start" >&2
        return 1
    fi
}

start_demo_devsim "$bin" "$run"
start_cloudsim
# The program draws on its virtual display, at that display's size; the test suite's offscreen platform
# would give it a small screen of its own.
export QT_QPA_PLATFORM=xcb
# Xvfb has only Mesa's software rasteriser, on which the program draws video on the CPU anyway. Mesa's
# driver is unloaded when the display closes, so a leak inside it would reach the leak checker with no
# library name its suppressions could match: the session leaves GL out.
export QT_XCB_GL_INTEGRATION=none KORVI_VIDEO_DRAWING=cpu
# A run on a display of that size with a window manager, as on a desktop.
on_screen() {
    local size=$1
    shift
    xvfb-run -a -s "-screen 0 ${size}x24" bash "$here/with-window-manager.sh" "$@"
}
# A fresh installation that knows the cloud server; the wizard waits a little less than its default
# before it adds.
export KORVI_HOME="$run/home"
mkdir -p "$KORVI_HOME" "$screens"
rm -rf "$screens"/*.png "$screens/cloud"
printf '[GUI]\nwizardwaittime=6\n[Cloud]\nUrl=127.0.0.1\nServerPort=%s\n' "$cloud_port" >"$KORVI_HOME/config.ini"
chmod 600 "$KORVI_HOME/config.ini"
rm -rf "$screens/1280x720"
echo "${KORVI_ADMIN_PASSWORD:-qorvu}" | on_screen 1600x1000 "$bin/korvi_operator" --screens "$screens" --devices 4 \
    --devsim "$devsim_pid"
echo "${KORVI_ADMIN_PASSWORD:-qorvu}" |
    on_screen 1280x720 "$bin/korvi_operator" --screens "$screens/1280x720" --devices 4 --brief
echo "$cloud_password" | on_screen 1600x1000 "$bin/korvi_operator" --screens "$screens/cloud" --devices 1 --cloud "$cloud_user"

# devsim reports on its way out what each camera was steered to.
stop "$devsim_pid"
devsim_pid=
if ! grep -q '^devsim: device .* took [0-9]* PTZ commands' "$run/devsim.out"; then
    echo "operator: failed: no PTZ command reached devsim" >&2
    exit 1
fi
grep '^devsim: device .* PTZ commands' "$run/devsim.out"
