#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# A room that includes a higher one fails here, before the build.
bash scripts/check-layers.sh
# A message or event built by position fails here too, naming its file and line.
python3 scripts/check-fields.py

build=build/test
# Paths relative to the tree, so a fresh clone elsewhere reuses what ccache already holds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVI_SANITIZE=ON -DKORVI_BUILD_TESTS=ON -DKORVI_UNITY_BUILD=ON
cmake --build "$build"

# Each test carries this environment itself (cmake/KorviTesting.cmake), so ctest alone gives the same
# results; it is exported here too for what runs beside the tests, such as their discovery.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The devsim test kit sets this once engine threads may already run. A variable that exists from the
# start is replaced in place, where adding one moves the environment under threads that read it
# (0 means the default port).
export KORVI_DEVSIM_DISCOVERY_PORT=0
# Most tests wait on simulated devices and timers longer than they compute, so more of them run at once
# than there are cores; the bound keeps the sanitized programs within the machine's memory.
jobs=$(($(nproc) * 3))
if ((jobs > 32)); then jobs=32; fi
ctest --test-dir "$build" -j "$jobs" --output-on-failure
