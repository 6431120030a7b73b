#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; packages already present are skipped.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git lld
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-multimedia-dev libqt6opengl6-dev
    qt6-tools-dev qt6-l10n-tools
    libtinyxml-dev libglew-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils openbox xdotool
    zbar-tools python3-segno appstream libxml2-utils
    # GStreamer's RTSP server, which Talpin's tests check against.
    gir1.2-gst-rtsp-server-1.0 python3-gi gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
    # Outside ONVIF clients the devsim tests check against (the npm package goes into the build tree),
    # and the network namespaces they run in.
    nodejs onvif-tools iproute2
)
# A Node.js from elsewhere brings its own npm, which Debian's npm package would conflict with.
if ! command -v npm >/dev/null; then
    packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages (run as root to install): ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
