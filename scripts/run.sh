#!/usr/bin/env bash
# Builds the release tree, starts simulated devices (devsim) and the cloud account server (cloudsim) on
# loopback addresses, and runs the engine host against them: it logs in, adds the devices, opens live
# windows, records, searches, plays back, downloads, configures, drives PTZ, reads the device log,
# sets the clock, reboots, upgrades and logs out, printing every engine event. Arguments are passed on
# to the host (olvar_host --help lists them); the simulators stop when the host ends.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_TESTS=OFF
cmake --build "$build"

export KORVI_HOME="${KORVI_HOME:-$PWD/$build/home}"
mkdir -p "$KORVI_HOME"
# Widgets need a display; without one they are drawn offscreen.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi

run=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$run"
}
trap cleanup EXIT

# Three devices on their own loopback addresses; free ports are chosen at start and printed.
cat >"$run/devices.txt" <<'EOF'
address=127.0.0.2 name=Entrance serial=DEMO0001 mac=00:12:31:aa:dd:01 channels=2 user=admin:admin rebootms=1000
address=127.0.0.3 name=Yard serial=DEMO0002 mac=00:12:31:aa:dd:02 channels=2 h265=1 user=admin:admin rebootms=1000
address=127.0.0.4 name=Hall serial=DEMO0003 mac=00:12:31:aa:dd:03 channels=4 user=admin:admin rebootms=1000
EOF
"$build/bin/devsim" "$run/devices.txt" >"$run/devsim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ $(grep -c '^devsim: device ' "$run/devsim.out") -eq 3 ]] && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.1
done
devices=()
while read -r _ _ _ _ endpoint; do
    devices+=(--device "$endpoint")
done < <(grep '^devsim: device ' "$run/devsim.out")
if [[ ${#devices[@]} -eq 0 ]]; then
    cat "$run/devsim.out" >&2
    echo "run.sh: devsim did not start" >&2
    exit 1
fi
discovery=$(sed -n 's/^devsim: discovery on 127.0.0.1:\([0-9]*\)$/\1/p' "$run/devsim.out")
export KORVI_DEVSIM_DISCOVERY_PORT="$discovery"

# The cloud account server on the engine's default cloud port; without it the host skips the cloud login.
cloud=()
"$build/bin/cloudsim" --account demo:demo >"$run/cloudsim.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    grep -q '^cloudsim listening' "$run/cloudsim.out" && break
    kill -0 "${pids[1]}" 2>/dev/null || break
    sleep 0.1
done
if grep -q '^cloudsim listening' "$run/cloudsim.out"; then
    cloud=(--cloud 127.0.0.1 --cloud-user demo)
else
    echo "run.sh: cloudsim did not start, the cloud login is left out" >&2
fi

# Passwords travel on standard input, not on the command line: the local administrator's (the
# installation's default unless KORVI_ADMIN_PASSWORD says otherwise), the cloud account's, the devices'.
set +e
{
    echo "${KORVI_ADMIN_PASSWORD:-qorvu}"
    [[ ${#cloud[@]} -gt 0 ]] && echo demo
    echo admin
} | "$build/bin/olvar_host" "${devices[@]}" --windows 6 --work-dir "$KORVI_HOME/host" "${cloud[@]}" "$@"
status=$?
set -e
exit "$status"
