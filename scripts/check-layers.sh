#!/usr/bin/env bash
# Fails when a room of the program includes a room above it, core includes a widget header, or the
# engine includes the program, naming each file and include. Layers, from the bottom: ini, the settings
# files; core; kit and qrcode; videownd, the video windows several pages share; the pages; app and
# mainwnd, the program's shell, which alone knows every page. A room includes its own layer and those
# below; a page includes another page only through an interface listed in page_interfaces.
# The engine's layers, from the bottom: records, the interface's records (the Olvar*.h headers, reached
# by name) that every room and host shares; global, what every room uses; the stores (store, xml); the
# connectors (sdkconnect); sessions and decoding (session, decode, render); the logic modules (logic);
# the handlers of their answers and the application-side pump (handler); export, the flat interface.
# engine/host is a program over the interface and its records alone.
# Usage: check-layers.sh [tree] (default: this repository)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A layer=(
    [ini]=0
    [core]=1
    [kit]=2 [qrcode]=2
    [videownd]=3
    [alarm]=4 [backup]=4 [devconfig]=4 [devmgr]=4 [emap]=4 [live]=4 [log]=4 [playback]=4 [recordplan]=4
    [settings]=4 [tour]=4 [tvwall]=4 [users]=4
    [app]=5 [mainwnd]=5
)
pages=4
declare -A engine_layer=(
    [records]=0
    [global]=1
    [store]=2 [xml]=2
    [sdkconnect]=3
    [session]=4 [decode]=4 [render]=4
    [logic]=5
    [handler]=6
    [export]=7
)
# The small interfaces a page may include from another page, as "room/header".
page_interfaces=()

violations=0
# report file include why, or report file "" why for a file of no room.
report() {
    if [ -n "$2" ]; then echo "$1: includes $2 ($3)"; else echo "$1: $3"; fi
    violations=$((violations + 1))
}

sources() {
    [ -d "$1" ] && find "$1" -type f \( -name '*.h' -o -name '*.cpp' \) | sort
    return 0
}
quoted_includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# Core has no widgets: no header of QtWidgets, whether named with its module or without.
widget_headers=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)/QtWidgets
[ -d "$widget_headers" ] || { echo "check-layers: no QtWidgets headers at $widget_headers" >&2; exit 2; }
declare -A is_widget_header=()
for header in "$widget_headers"/*; do
    name=${header##*/}
    is_widget_header[$name]=1
    is_widget_header[QtWidgets/$name]=1
done

while IFS= read -r file; do
    dir=${file%/*}
    room=${file#client/}
    # The precompiled header beside the rooms holds Qt's headers only.
    [ "$room" = "${room%/*}" ] && continue
    room=${room%%/*}
    # Resources are the program's pictures and tones, built apart from it.
    [ "$room" = resources ] && continue
    if [ "$room" = core ]; then
        while IFS= read -r include; do
            [ -n "${is_widget_header[$include]:-}" ] && report "$file" "<$include>" "core includes no widget header"
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
    fi
    if [ -z "${layer[$room]:-}" ]; then
        report "$file" "" "client/$room is in no layer; add it to scripts/check-layers.sh"
        continue
    fi
    while IFS= read -r include; do
        # A path beside the file is its own room's; one that is not under client/ is no room's.
        [ -e "$dir/$include" ] && continue
        [ -e "client/$include" ] || continue
        target=${include%%/*}
        [ "$target" = "$room" ] && continue
        if [ -z "${layer[$target]:-}" ]; then
            report "$file" "\"$include\"" "client/$target is in no layer"
        elif ((layer[$target] > layer[$room])); then
            report "$file" "\"$include\"" "$room may not include the higher room $target"
        elif ((layer[$target] == pages && layer[$room] == pages)); then
            allowed=0
            for interface in "${page_interfaces[@]}"; do
                [ "$include" = "$interface" ] && allowed=1
            done
            ((allowed)) || report "$file" "\"$include\"" "a page includes another page only through a listed interface"
        fi
    done < <(quoted_includes "$file")
done < <(sources client)

# The room of an engine include: its first folder, or the folder on the include path (records, export)
# that holds a header named alone; empty for one of no room of the engine.
engine_target() {
    if [ -e "engine/$1" ] && [ "$1" != "${1%%/*}" ]; then
        echo "${1%%/*}"
    elif [ -e "engine/records/$1" ]; then
        echo records
    elif [ -e "engine/export/$1" ]; then
        echo export
    fi
}

# The engine knows nothing of the program, and no room of it includes a room above.
while IFS= read -r file; do
    dir=${file%/*}
    room=${file#engine/}
    room=${room%%/*}
    # The engine connects to the program's widgets through the interfaces it is handed, never by name.
    grep -nE '\b(SIGNAL|SLOT)\(|indexOf(Signal|Slot|Method)\(' "$file" | while IFS= read -r line; do
        echo "$file:${line%%:*}: the engine names no signal or slot as text"
    done | grep . && violations=$((violations + 1))
    if [ "$room" != host ] && [ -z "${engine_layer[$room]:-}" ]; then
        report "$file" "" "engine/$room is in no layer; add it to scripts/check-layers.sh"
        continue
    fi
    while IFS= read -r include; do
        [ -e "$dir/$include" ] && continue
        target=$(engine_target "$include")
        if [ -z "$target" ]; then
            case "$include" in client/*) ;; *) [ -e "client/$include" ] || continue ;; esac
            report "$file" "\"$include\"" "the engine may not include the program"
        elif [ "$target" = "$room" ]; then
            continue
        elif [ "$room" = host ]; then
            [ "$target" = export ] || [ "$target" = records ] ||
                report "$file" "\"$include\"" "the host reaches the engine through its interface alone"
        elif [ -z "${engine_layer[$target]:-}" ]; then
            report "$file" "\"$include\"" "engine/$target is in no layer"
        elif ((engine_layer[$target] > engine_layer[$room])); then
            report "$file" "\"$include\"" "$room may not include the higher room $target"
        fi
    done < <(quoted_includes "$file")
done < <(sources engine)

# The stand-ins, the simulator and the programs in platform/ stand beside the engine, not inside it: they
# share common/ with it and reach it only as a host does, through its interface and records; never the
# program.
while IFS= read -r file; do
    dir=${file%/*}
    while IFS= read -r include; do
        [ -e "$dir/$include" ] && continue
        [ -e "common/$include" ] && continue
        target=$(engine_target "$include")
        if [ -n "$target" ]; then
            [ "$target" = records ] || [ "$include" = OlvarClient.h ] ||
                report "$file" "\"$include\"" "platform reaches the engine only through its interface"
            continue
        fi
        for room in engine/*/; do
            if [ -e "$room$include" ]; then
                report "$file" "\"$include\"" "platform reaches the engine only through its interface"
                continue 2
            fi
        done
        [ -e "client/$include" ] && report "$file" "\"$include\"" "platform may not include the program"
    done < <(quoted_includes "$file")
done < <(sources platform)
while IFS= read -r cmake; do
    grep -nE 'engine/[a-z]+' "$cmake" | grep -vE 'engine/records' | while IFS= read -r line; do
        echo "$cmake:${line%%:*}: platform takes no engine room's folder onto its include path"
    done | grep . && violations=$((violations + 1))
done < <([ -d platform ] && find platform -name CMakeLists.txt | sort)

if ((violations)); then
    echo "check-layers: $violations place(s) go up a layer or past an interface" >&2
    exit 1
fi
echo "check-layers: no include goes up a layer"
