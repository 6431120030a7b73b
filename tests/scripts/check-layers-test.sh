#!/usr/bin/env bash
# The layering check on small trees, one include a case: each case's file and include go into a fresh
# tree of one header a room, and the check must pass, or fail naming that file and include.
set -uo pipefail
check=${1:?usage: check-layers-test.sh path/to/check-layers.sh}

# "expected file include" with the include as written between the quotes or angle brackets.
cases=(
    "pass client/core/CFacade.cpp \"ini/CIni.h\""
    "pass client/core/CFacade.cpp <QString>"
    "fail client/core/CFacade.cpp <QWidget>"
    "fail client/core/CFacade.h <QtWidgets/QLabel>"
    "fail client/core/CFacade.cpp \"kit/CButton.h\""
    "fail client/core/CFacade.cpp \"live/CLivePage.h\""
    "fail client/ini/CIni.cpp \"core/CState.h\""
    "pass client/kit/CTree.cpp \"core/CState.h\""
    "pass client/kit/CTree.cpp \"qrcode/CQr.h\""
    "fail client/kit/CTree.cpp \"live/CLivePage.h\""
    "fail client/kit/CTree.cpp \"videownd/CVideo.h\""
    "fail client/kit/CTree.cpp \"app/CPages.h\""
    "pass client/videownd/CGrid.cpp \"kit/CButton.h\""
    "fail client/videownd/CGrid.cpp \"live/CLivePage.h\""
    "pass client/live/CLivePage.cpp \"videownd/CVideo.h\""
    "pass client/live/CLivePage.cpp \"CLiveBar.h\""
    "fail client/live/CLivePage.cpp \"playback/CPlaybackPage.h\""
    "fail client/live/CLivePage.cpp \"mainwnd/CMainWindow.h\""
    "pass client/devconfig/CConfigPage.cpp \"alarm/CAlarmTab.h\""
    "pass client/mainwnd/CMainWindow.cpp \"live/CLivePage.h\""
    "pass client/app/CPages.cpp \"playback/CPlaybackPage.h\""
    "pass client/app/CPages.cpp \"mainwnd/CMainWindow.h\""
    "fail client/newroom/CThing.cpp \"core/CState.h\""
    "pass engine/store/CStore.cpp \"global/CLog.h\""
    "pass engine/store/CStore.cpp \"CDataFileCheck.h\""
    "fail engine/store/CStore.cpp \"core/CState.h\""
    "fail engine/logic/CLogic.cpp \"client/kit/CButton.h\""
)

# One header a room, and a page with a folder of its own tabs.
base=(client/core/CState.h client/ini/CIni.h client/kit/CButton.h client/qrcode/CQr.h client/videownd/CVideo.h
    client/live/CLivePage.h client/live/CLiveBar.h client/playback/CPlaybackPage.h client/alarm/CAlarmPage.h
    client/devconfig/alarm/CAlarmTab.h client/mainwnd/CMainWindow.h client/app/CPages.h engine/global/CLog.h
    common/CDataFileCheck.h)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passed=0
for entry in "${cases[@]}"; do
    read -r expected file include <<<"$entry"
    tree=$scratch/tree
    rm -rf "$tree"
    for header in "${base[@]}"; do
        mkdir -p "$tree/${header%/*}"
        echo '#pragma once' >"$tree/$header"
    done
    mkdir -p "$tree/${file%/*}"
    printf '#include %s\n' "$include" >"$tree/$file"
    output=$(bash "$check" "$tree" 2>&1)
    status=$?
    # A failure names the file and the include, or the file and that its room is in no layer.
    if [ "$expected" = pass ] && [ $status -eq 0 ]; then
        passed=$((passed + 1))
    elif [ "$expected" = fail ] && [ $status -eq 1 ] &&
        { grep -qF "$file: includes $include " <<<"$output" || grep -q "^$file: client/[a-z]* is in no layer" <<<"$output"; }; then
        passed=$((passed + 1))
    else
        echo "FAILED: $file with #include $include should $expected; it exited $status:"
        echo "$output"
        failures=$((failures + 1))
    fi
done
echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
