#!/usr/bin/env bash
# The headless operator session, on virtual displays of its own (Xvfb) under the openbox window
# manager: starts devsim's demo devices, a cloud account server and Korvi with a scripted operator who
# logs in as the administrator,
# lets the wizard add the simulated devices and walks through every page: device manager, logs, the
# device configuration window on the demo recorder (system, encode, motion detection, network tabs,
# device users, disks), map, live view with a recorder channel double-clicked in the device tree,
# sixteen windows and PTZ, a manual recording of a live window once the record settings have the data
# root's drive, the record plan service started and stopped from its page after it recorded, playback
# with a download and both local recordings played, backup and the
# restore's question, settings, tours, users, the alarm settings with motion turned on, motion that
# devsim reports (on SIGUSR1) counted by the desktop alarm tip, the alarm list, and a TV wall scheme
# with the demo decoder on
# the decoder page; the record question (no record disk yet) and the close question are answered with
# Return. A second, short run on a 1280x720 screen over the same data, a restart, visits the device
# manager, records a live window, visits playback, checks that every device is connected in the device
# manager and the live tree and that the decoder page's trees list the decoder and the cameras, and
# closes the program. A third run logs in with a
# cloud account, lists its devices and logs out. A picture of the screen is saved at each page; the
# session fails when a step fails, when a question is not the top window, when a shown text is cut
# (a label, a button, a combo box choice, a message box, a table header or cell), when a logout is
# missing from the operator's log, when devsim received no PTZ command or when ffprobe finds a
# recording or download of the session without a picture, frames or a length.
# A further run, on a 1920x1080 screen, adds two ONVIF cameras found by the LAN search, plays, steers
# and records them and sees their motion in the alarm list.
# Usage: operator-session.sh <bin folder> <screens folder>; non-zero when a step fails.
set -euo pipefail
bin=$(realpath "$1")
screens=$2
here=$(dirname "$0")
source "$here/demo-devsim.sh"

run=$(mktemp -d)
devsim_pid=
cloudsim_pid=
onvif_pid=
stop() {
    if [[ -n "$1" ]]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
# A record plan service left running by a step that failed before it was stopped holds the run's
# lock; it is ended by its id, found through that lock.
stop_record_plan() {
    local lock="$run/home/Hevlo.lock" fd pid
    [[ -e "$lock" ]] || return 0
    for fd in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "$lock" 2>/dev/null); do
        pid=${fd#/proc/}
        pid=${pid%%/*}
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    done
}
cleanup() {
    stop_record_plan
    stop "$devsim_pid"
    stop "$cloudsim_pid"
    stop "$onvif_pid"
    rm -rf "$run"
}
trap cleanup EXIT

# Waits up to 10 s until the command holds, or the process it waits for has ended; the caller then reads
# what the process printed.
await_start() {
    local pid=$1
    shift
    for _ in $(seq 100); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
}

# A cloud account server on a free port with one account that holds one device; the account's
# password is made for this run.
start_cloudsim() {
    cloud_user=operator
    cloud_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    "$bin/cloudsim" --port 0 --account "$cloud_user:$cloud_password" \
        --device "$cloud_user:CLOUD0001:Gate:admin:" >"$run/cloudsim.out" 2>&1 &
    cloudsim_pid=$!
    await_start "$cloudsim_pid" grep -q '^cloudsim listening on ' "$run/cloudsim.out"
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
# Its LAN search stays on loopback: the ONVIF probe goes to devsim's WS-Discovery responder, not onto the
# machine's network.
export KORVI_ONVIF_DISCOVERY="127.0.0.1:$demo_ws_discovery"
# A run on a display of that size with a window manager, as on a desktop.
on_screen() {
    local size=$1
    shift
    bash "$here/xvfb-display.sh" -s "-screen 0 ${size}x24" bash "$here/with-window-manager.sh" "$@"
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

# Before the cloud run, two ONVIF cameras of a devsim of their own (H.264 and H.265, an account with a
# password made for this run) come onto the network: the administrator finds them with the LAN search,
# which probes this devsim's WS-Discovery responder on loopback, adds them and gives their password,
# plays each on its main and its sub stream, steers and records the first and sees its motion in the
# alarm list.
onvif_started() {
    [[ $(grep -c '^devsim: device [0-9]* ONVIF at ' "$run/onvif.out") -eq 2 ]]
}
start_onvif_devsim() {
    camera_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    cat >"$run/onvif.txt" <<CAMERAS
wsdiscovery=0
address=127.0.0.6 name=Porch serial=ONVIF0001 mac=00:12:31:aa:dd:06 vendor=1 type=2 channels=1 main=640x360 sub=320x180 user=admin:$camera_password
address=127.0.0.7 name=Garden serial=ONVIF0002 mac=00:12:31:aa:dd:07 vendor=1 type=2 channels=1 h265=1 main=640x360 sub=320x180 user=admin:$camera_password
CAMERAS
    "$bin/devsim" "$run/onvif.txt" >"$run/onvif.out" 2>&1 &
    onvif_pid=$!
    await_start "$onvif_pid" onvif_started
    onvif_discovery=$(sed -n 's/^devsim: WS-Discovery on 127.0.0.1:\([0-9]*\)$/\1/p' "$run/onvif.out")
    if [[ -z "$onvif_discovery" ]]; then
        cat "$run/onvif.out" >&2
        echo "the ONVIF devsim did not start" >&2
        return 1
    fi
}
start_onvif_devsim
touch "$run/onvif-walk"
rm -rf "$screens/onvif"
printf '%s\n%s\n' "${KORVI_ADMIN_PASSWORD:-qorvu}" "$camera_password" |
    KORVI_ONVIF_DISCOVERY="127.0.0.1:$onvif_discovery" on_screen 1920x1080 "$bin/korvi_operator" \
        --screens "$screens/onvif" --devices 6 --onvif "$onvif_pid"
# The cloud run comes last: its login dialog keeps the cloud account for the next start.
echo "$cloud_password" | on_screen 1600x1000 "$bin/korvi_operator" --screens "$screens/cloud" --devices 1 --cloud "$cloud_user"

# Every recording and download the session made opens as video with a codec, a size, frames and a
# length; each file's figures are printed. A download of a device's raw stream has no container to
# hold its length, which its frames at the stream's rate give.
probe_video() {
    local file=$1 info key value codec= width=0 height=0 frames=0 rate= format= duration= note=
    if ! info=$(ffprobe -v error -select_streams v:0 -count_frames \
        -show_entries stream=codec_name,width,height,nb_read_frames,avg_frame_rate:format=format_name,duration \
        -of default=noprint_wrappers=1 "$file" 2>&1); then
        echo "operator: failed: ffprobe cannot open $file: $info" >&2
        return 1
    fi
    while IFS='=' read -r key value; do
        case $key in
        codec_name) codec=$value ;;
        width) width=$value ;;
        height) height=$value ;;
        nb_read_frames) frames=$value ;;
        avg_frame_rate) rate=$value ;;
        format_name) format=$value ;;
        duration) duration=$value ;;
        esac
    done <<<"$info"
    if [[ "$duration" == N/A && ("$format" == h264 || "$format" == hevc) && "$frames" =~ ^[0-9]+$ ]]; then
        duration=$(awk -v n="$frames" -v r="$rate" 'BEGIN { split(r, f, "/"); if (f[1] > 0 && f[2] > 0) printf "%.3f", n * f[2] / f[1] }')
        note=" (raw $format stream: $frames frames at $rate fps)"
    fi
    echo "operator: ${file#"$KORVI_HOME"/}: $codec ${width}x$height, $frames frames, $duration s$note"
    if [[ -z "$codec" || ! "$width" =~ ^[1-9][0-9]*$ || ! "$frames" =~ ^[1-9][0-9]*$ ]] ||
        ! awk -v d="$duration" 'BEGIN { exit !(d + 0 > 0) }'; then
        echo "operator: failed: $file holds no whole video" >&2
        return 1
    fi
}
probe_videos() {
    local kind folder failed=0 file
    local -a files
    for kind in manual plan download; do
        case $kind in
        manual) mapfile -t files < <(find "$KORVI_HOME/Records" -path "$KORVI_HOME/Records/RecordFiles" -prune \
            -o -type f -print | sort) ;;
        plan) mapfile -t files < <(find "$KORVI_HOME/Records/RecordFiles" -type f | sort) ;;
        download) mapfile -t files < <(find "$KORVI_HOME/data/users" -path '*/downloads/*' -type f | sort) ;;
        esac
        if ((${#files[@]} == 0)); then
            echo "operator: failed: the session left no $kind recording or download" >&2
            failed=1
        fi
        for file in "${files[@]}"; do
            probe_video "$file" || failed=1
        done
    done
    return "$failed"
}
probe_videos
# The ONVIF walk recorded its H.264 camera.
mapfile -t onvif_records < <(find "$KORVI_HOME/Records" -newer "$run/onvif-walk" -type f \( -name '*.avi' -o -name '*.h264' \) | sort)
if ((${#onvif_records[@]} == 0)); then
    echo "operator: failed: the ONVIF walk left no recording" >&2
    exit 1
fi
for file in "${onvif_records[@]}"; do
    probe_video "$file"
    if [[ $(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$file") != h264 ]]; then
        echo "operator: failed: the ONVIF camera's recording $file holds no H.264 video" >&2
        exit 1
    fi
done
stop "$onvif_pid"
onvif_pid=
if ! grep -q '^devsim: device 0 channel 0 took [0-9]* PTZ commands' "$run/onvif.out"; then
    cat "$run/onvif.out" >&2
    echo "operator: failed: no PTZ command reached the ONVIF camera" >&2
    exit 1
fi
grep '^devsim: device .* PTZ commands' "$run/onvif.out"

# devsim reports on its way out what each camera was steered to.
stop "$devsim_pid"
devsim_pid=
if ! grep -q '^devsim: device .* took [0-9]* PTZ commands' "$run/devsim.out"; then
    echo "operator: failed: no PTZ command reached devsim" >&2
    exit 1
fi
grep '^devsim: device .* PTZ commands' "$run/devsim.out"
