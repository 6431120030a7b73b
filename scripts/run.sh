#!/usr/bin/env bash
# Builds the release tree and runs the engine host, which prints every engine event it receives.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVI_BUILD_TESTS=OFF
cmake --build "$build"

export KORVI_HOME="${KORVI_HOME:-$PWD/$build/home}"
mkdir -p "$KORVI_HOME"
exec "$build/bin/olvar_host" "$@"
