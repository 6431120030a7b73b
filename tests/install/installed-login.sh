#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, checks what the installation holds, and starts the
# installed launcher on the current display; passes once the program's login dialog is on screen.
# Usage: installed-login.sh <build folder> <library folder below the prefix>
set -euo pipefail
build=$1
libdir=$2
work=$(mktemp -d)
korvi_pid=
cleanup() {
    [[ -n "$korvi_pid" ]] && { kill -9 "$korvi_pid" 2>/dev/null || true; wait "$korvi_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

program=$prefix/$libdir/korvi
for f in Korvi Zodrel Vemba Movari Hevlo libOlvarClient.so libCumora.so libdorna.so libsarnic.so liblumba.so \
    skin/default/skin.xml skin/default/style.ss version.txt sound/English/motion.wav sound/English/cover.wav \
    sound/English/lost.wav sound/English/outAlarm.wav; do
    [[ -e "$program/$f" ]] || fail "the installation lacks $f"
done
[[ -L "$prefix/bin/korvi" && "$(readlink -f "$prefix/bin/korvi")" == "$(readlink -f "$program/Korvi")" ]] ||
    fail "bin/korvi does not lead to the installed program"
grep -qx "Exec=korvi" "$prefix/share/applications/korvi.desktop" || fail "no desktop entry"
# The icon at each size the desktop asks for, each PNG as large as its folder says.
for size in 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/korvi.png
    [[ -s "$icon" ]] || fail "no ${size}-pixel icon"
    [[ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')" == " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]] ||
        fail "the ${size}-pixel icon is not ${size} pixels square"
done
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/korvi.svg" || fail "no scalable icon"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/deps.sh installs appstream)"
metainfo=$prefix/share/metainfo/net.olvar.Korvi.metainfo.xml
[[ -s "$metainfo" ]] || fail "no AppStream metainfo"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
grep -q "The Korvi developers" "$prefix/share/doc/korvi/LICENSE" || fail "no licence"
# Every library the installed programs load is found from the program folder, not the build tree.
for f in Korvi Zodrel Vemba Hevlo; do
    if LD_LIBRARY_PATH= ldd "$program/$f" | grep -q "not found"; then
        fail "$f misses a library: $(ldd "$program/$f" | grep "not found")"
    fi
    if LD_LIBRARY_PATH= ldd "$program/$f" | grep -q "$build"; then
        fail "$f loads a library from the build tree"
    fi
done

# A second start hands over to the running program, which takes the focus back, and ends at once.
second_start() {
    local login=$1
    # Found while the program still starts, the login may not be on screen yet: a raise asked before it
    # is mapped has nothing to raise.
    for _ in $(seq 1 120); do
        xwininfo -id "$login" 2>/dev/null | grep -q "IsViewable" && break
        sleep 0.5
    done
    xwininfo -id "$login" | grep -q "IsViewable" || fail "the login found is never shown"
    xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ {print $4}')" ||
        fail "could not take the focus from the login"
    timeout 60 "$prefix/bin/korvi" >"$work/second.log" 2>&1 || { cat "$work/second.log"; fail "the second start did not end by itself with 0"; }
    for _ in $(seq 1 60); do
        (($(xdotool getwindowfocus) == login)) && return 0
        sleep 0.5
    done
    fail "the login did not come to the front: the focus is on $(xdotool getwindowfocus), the login is $login"
}

export KORVI_HOME=$work/home
mkdir -p "$KORVI_HOME"
[[ -n "${DISPLAY:-}" ]] && export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS=detect_leaks=0
"$prefix/bin/korvi" >"$work/korvi.log" 2>&1 &
korvi_pid=$!
for _ in $(seq 1 240); do
    # The login dialog is the program's only window of its class before anyone logs in.
    if window=$(xwininfo -root -tree 2>/dev/null | grep -E '"Korvi": \("[^"]*" "Korvi"\)'); then
        echo "installed Korvi shows:$window"
        kill -0 "$korvi_pid" || fail "the program ended"
        second_start "$(awk '{print $1}' <<<"$window")"
        exit 0
    fi
    kill -0 "$korvi_pid" 2>/dev/null || { cat "$work/korvi.log"; fail "the installed program ended before its login"; }
    sleep 0.5
done
cat "$work/korvi.log"
fail "no login dialog within two minutes"
