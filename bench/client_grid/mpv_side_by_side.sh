#!/usr/bin/env bash
# The program's grid beside one mpv process per stream, on the same X server, the same cores and the same
# clip: client_grid's figures for the grid under Xvfb (the CPU drawing path), then as many mpv processes,
# software decoding and scaling (--hwdec=no, --vo=x11), each in a window of the grid cell's picture size
# at the cell's place, playing the clip devsim loops for every stream. Per side the CPU per stream (the
# processes' own, the X server apart) and the pictures shown per stream a second; the load average and
# the steal of the cores used beside them. mpv comes from the distribution, installed here if missing.
#
# Usage: mpv_side_by_side.sh [--bin DIR] [--cores N] [--streams N] [--seconds S] [--kind sub|main]
# Run it under a taskset: the grid and the players take its first N cores, devsim and Xvfb the rest.
set -euo pipefail

bin=build/bench/bin
cores=2
streams=64
seconds=20
kind=sub
while (($#)); do
    case $1 in
    --bin) bin=$2 ;;
    --cores) cores=$2 ;;
    --streams) streams=$2 ;;
    --seconds) seconds=$2 ;;
    --kind) kind=$2 ;;
    *)
        echo "usage: $0 [--bin DIR] [--cores N] [--streams N] [--seconds S] [--kind sub|main]" >&2
        exit 2
        ;;
    esac
    shift 2
done

if ! command -v mpv >/dev/null; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mpv
fi
for tool in Xvfb ffmpeg taskset; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing (scripts/deps.sh installs it)" >&2
        exit 1
    }
done

work=$(mktemp -d)
xvfb=
players=()
cleanup() {
    for p in "${players[@]}"; do kill "$p" 2>/dev/null || true; done
    if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The cores this script may use, one a line; the grid and the players take the first ones.
mapfile -t allowed < <(python3 -c 'import os; print("\n".join(map(str, sorted(os.sched_getaffinity(0)))))')
if ((${#allowed[@]} <= cores)); then
    echo "needs more than $cores cores (devsim and Xvfb take the rest), has ${#allowed[@]}" >&2
    exit 1
fi
used=$(IFS=,; echo "${allowed[*]:0:cores}")
rest=$(IFS=,; echo "${allowed[*]:cores}")

# Busy and steal ticks of the used cores, from /proc/stat: "total steal".
core_ticks() {
    awk -v list="$used" 'BEGIN { n = split(list, c, ","); for (i = 1; i <= n; ++i) want["cpu" c[i]] = 1 }
        $1 in want { for (f = 2; f <= 9; ++f) total += $f; steal += $9 }
        END { print total, steal }' /proc/stat
}
machine_text() {
    local now
    read -r -a now < <(core_ticks)
    local total=$((now[0] - $1)) steal=$((now[1] - $2))
    awk -v t="$total" -v s="$steal" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" -v n="$cores" \
        'BEGIN { printf "load average %s, steal %.1f %% of the %d cores used\n", l, (t > 0 ? 100 * s / t : 0), n }'
}

display=:$((90 + RANDOM % 400))
taskset -c "$rest" Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [[ -S /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.1
done
[[ -S /tmp/.X11-unix/X${display#:} ]] || {
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}
export DISPLAY=$display

echo "== the program's grid: client_grid, $streams cells on $kind streams, CPU drawing, cores $used"
read -r -a start < <(core_ticks)
QT_QPA_PLATFORM=xcb KORVI_VIDEO_DRAWING=cpu "$bin/client_grid" --cores "$cores" --seconds "$seconds" \
    --repeat 1 --config "$kind:$streams" | tee "$work/grid.txt"
echo "  machine: $(machine_text "${start[@]}")"
grid_cpu=$(sed -n 's/.*process CPU *\([0-9.]*\) %.*/\1/p' "$work/grid.txt" | head -1)
picture=$(sed -n 's/.*pictures of \([0-9]*x[0-9]*\) on.*/\1/p' "$work/grid.txt" | head -1)
if [[ -z $grid_cpu || -z $picture ]]; then
    echo "client_grid gave no figures" >&2
    exit 1
fi

# The same clip, long enough that no player loops while it is measured; muxed so each frame has its time.
"$bin/client_grid" --write-clip "$kind" "$work/clip.h264"
for _ in $(seq $(((seconds + 20) / 2))); do cat "$work/clip.h264"; done >"$work/long.h264"
ffmpeg -loglevel error -y -framerate 25 -i "$work/long.h264" -c copy "$work/clip.mkv"

# Each player counts what it shows between the start and stop files, and leaves its counts in a file.
cat >"$work/count.lua" <<'EOF'
local dir = mp.get_opt("korvi-dir")
local id = mp.get_opt("korvi-id")
local from
local function exists(name)
    local f = io.open(dir .. "/" .. name, "r")
    if f then f:close() end
    return f ~= nil
end
local function counts()
    return mp.get_property_number("estimated-frame-number", 0),
        mp.get_property_number("frame-drop-count", 0) + mp.get_property_number("decoder-frame-drop-count", 0)
end
local timer
timer = mp.add_periodic_timer(0.05, function()
    if not from and exists("start") then
        from = { counts() }
    elseif from and exists("stop") then
        local frames, drops = counts()
        local f = io.open(dir .. "/counts." .. id, "w")
        f:write(string.format("%d %d\n", frames - from[1], drops - from[2]))
        f:close()
        timer:kill()
        mp.command("quit")
    end
end)
EOF

tile_w=$((1920 / $(python3 -c "import math; print(math.ceil(math.sqrt($streams)))")))
tile_h=$((1080 / $(python3 -c "import math; print(math.ceil(math.sqrt($streams)))")))
columns=$((1920 / tile_w))
echo
echo "== one mpv process per stream: $streams players, windows of ${picture} at the cells' places, cores $used"
for ((i = 0; i < streams; ++i)); do
    x=$(((i % columns) * tile_w))
    y=$(((i / columns) * tile_h))
    taskset -c "$used" mpv --no-config --really-quiet --hwdec=no --vo=x11 --no-audio --keepaspect=no \
        --no-border --osc=no --osd-level=0 --loop-file=inf --geometry="${picture}+${x}+${y}" \
        --script="$work/count.lua" --script-opts="korvi-dir=$work,korvi-id=$i" "$work/clip.mkv" \
        >"$work/mpv.$i.log" 2>&1 &
    players+=($!)
done
# Every player opened its window and runs its clip before the measured span.
sleep 8
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
sum_ticks() {
    local sum=0
    for p in "${players[@]}"; do sum=$((sum + $(ticks_of "$p"))); done
    echo "$sum"
}
read -r -a start < <(core_ticks)
cpu_from=$(sum_ticks)
x_from=$(ticks_of "$xvfb")
touch "$work/start"
sleep "$seconds"
cpu_to=$(sum_ticks)
x_to=$(ticks_of "$xvfb")
touch "$work/stop"
machine=$(machine_text "${start[@]}")
for p in "${players[@]}"; do wait "$p" 2>/dev/null || true; done
players=()
hz=$(getconf CLK_TCK)
cat "$work"/counts.* 2>/dev/null | awk -v n="$streams" -v s="$seconds" -v cpu=$((cpu_to - cpu_from)) \
    -v x=$((x_to - x_from)) -v hz="$hz" -v grid="$grid_cpu" '
    { frames += $1; drops += $2; ++players }
    END {
        if (players < n) printf "  only %d of %d players left their counts\n", players, n
        per = 100 * cpu / hz / s / n
        printf "  CPU %.0f %% of a core, %.2f %% per stream; Xvfb %.0f %% of a core\n", 100 * cpu / hz / s, per, 100 * x / hz / s
        printf "  per stream a second: %.1f frames due, %.1f dropped, %.1f shown\n", frames / n / s, drops / n / s, (frames - drops) / n / s
        printf "  the grid: %.0f %% of a core, %.2f %% per stream; mpv to the grid per stream %.2f\n", grid, grid / n, (grid > 0 ? per / (grid / n) : 0)
    }'
echo "  machine: $machine"
