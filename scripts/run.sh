#!/usr/bin/env bash
# Builds the release tree and runs Korvi against devsim's demo devices on loopback addresses. With a
# display, Korvi opens for the person at the keyboard (user "admin", password "qorvu" unless the
# installation changed it). Without one, a scripted operator session runs Korvi under Xvfb and openbox, saves a
# picture of each page it visits under build/release/screens/ and exits non-zero when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_TESTS=OFF
cmake --build "$build"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    exec bash scripts/operator-session.sh "$build/bin" "$build/screens"
fi

source scripts/demo-devsim.sh
export KORVI_HOME="${KORVI_HOME:-$PWD/$build/home}"
mkdir -p "$KORVI_HOME"
run=$(mktemp -d)
devsim_pid=
cleanup() {
    [[ -n "$devsim_pid" ]] && { kill "$devsim_pid" 2>/dev/null || true; wait "$devsim_pid" 2>/dev/null || true; }
    rm -rf "$run"
}
trap cleanup EXIT
start_demo_devsim "$build/bin" "$run"
"$build/bin/Korvi"
