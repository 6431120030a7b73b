#!/usr/bin/env bash
# The layering check on small trees, one include a case: each case's file and include go into a fresh
# tree of one header a room, and the check must pass, or fail naming that file and include. A case whose
# include is neither quoted nor bracketed is a line of code instead, and a failure names the file.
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
    "pass engine/global/CLog.cpp \"CLogFile.h\""
    "pass engine/global/CLog.cpp \"OlvarClientDefine.h\""
    "fail engine/records/OlvarClientTypes.h \"global/CLog.h\""
    "fail engine/records/OlvarClientTypes.h \"OlvarClient.h\""
    "pass engine/records/OlvarClientTypes.h \"OlvarClientDefine.h\""
    "fail engine/global/CLog.cpp \"store/CStore.h\""
    "fail engine/global/CLog.cpp \"xml/CXml.h\""
    "fail engine/global/CLog.cpp \"logic/CLogic.h\""
    "fail engine/global/CLog.cpp \"handler/CHandler.h\""
    "pass engine/store/CStore.cpp \"xml/CXml.h\""
    "pass engine/xml/CXml.cpp \"store/CStore.h\""
    "fail engine/store/CStore.cpp \"sdkconnect/CConnect.h\""
    "fail engine/store/CStore.cpp \"decode/CDecode.h\""
    "pass engine/sdkconnect/CConnect.cpp \"store/CStore.h\""
    "fail engine/sdkconnect/CConnect.cpp \"session/CSession.h\""
    "pass engine/session/CSession.cpp \"sdkconnect/CConnect.h\""
    "pass engine/session/CSession.cpp \"decode/CDecode.h\""
    "pass engine/decode/CDecode.cpp \"render/CRender.h\""
    "fail engine/session/CSession.cpp \"logic/CLogic.h\""
    "fail engine/render/CRender.cpp \"handler/CHandler.h\""
    "fail engine/logic/CLogic.cpp \"handler/CHandler.h\""
    "pass engine/handler/CHandler.cpp \"logic/CLogic.h\""
    "pass engine/handler/CHandler.cpp \"session/CSession.h\""
    "fail engine/handler/CHandler.cpp \"export/ExportArgs.h\""
    "pass engine/export/OlvarClient.cpp \"handler/CHandler.h\""
    "fail engine/logic/CLogic.cpp \"OlvarClient.h\""
    "fail engine/decode/CDecode.cpp \"ExportArgs.h\""
    "pass engine/export/OlvarClient.cpp \"logic/CLogic.h\""
    "pass engine/export/OlvarClient.cpp \"ExportArgs.h\""
    "pass engine/host/main.cpp \"OlvarClient.h\""
    "pass engine/host/main.cpp \"CHostEvents.h\""
    "pass engine/host/main.cpp \"OlvarClientDefine.h\""
    "fail engine/host/main.cpp \"logic/CLogic.h\""
    "fail engine/host/main.cpp \"global/CLog.h\""
    "fail engine/newroom/CThing.cpp \"global/CLog.h\""
    "fail platform/talpin/CRtsp.cpp \"CSession.h\""
    "fail platform/talpin/CRtsp.cpp \"session/CSession.h\""
    "fail platform/talpin/CRtsp.cpp \"ExportArgs.h\""
    "fail platform/devsim/CSim.cpp \"kit/CButton.h\""
    "pass platform/talpin/CRtsp.cpp \"OlvarClientDefine.h\""
    "pass platform/hevlo/CService.cpp \"OlvarClient.h\""
    "pass platform/talpin/CRtsp.cpp \"CDataFileCheck.h\""
    "pass engine/decode/CDecode.cpp QObject::connect(&thread, &CRender::done, cell, [] {});"
    "fail engine/decode/CDecode.cpp QObject::connect(w, SIGNAL(sig_a(int)), r, SLOT(on_a(int)));"
    "fail engine/decode/CDecode.cpp bool b = w->metaObject()->indexOfSignal(\"sig_a(int)\") >= 0;"
)

# One header a room, and a page with a folder of its own tabs.
base=(client/core/CState.h client/ini/CIni.h client/kit/CButton.h client/qrcode/CQr.h client/videownd/CVideo.h
    client/live/CLivePage.h client/live/CLiveBar.h client/playback/CPlaybackPage.h client/alarm/CAlarmPage.h
    client/devconfig/alarm/CAlarmTab.h client/mainwnd/CMainWindow.h client/app/CPages.h engine/global/CLog.h
    engine/global/CLogFile.h engine/xml/CXml.h engine/store/CStore.h engine/sdkconnect/CConnect.h
    engine/session/CSession.h engine/decode/CDecode.h engine/render/CRender.h engine/logic/CLogic.h
    engine/handler/CHandler.h engine/export/OlvarClient.h engine/records/OlvarClientDefine.h
    engine/export/ExportArgs.h engine/host/CHostEvents.h common/CDataFileCheck.h)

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
    case "$include" in
        \"* | \<*) printf '#include %s\n' "$include" >"$tree/$file" ;;
        *) printf '%s\n' "$include" >"$tree/$file" ;;
    esac
    output=$(bash "$check" "$tree" 2>&1)
    status=$?
    # A failure names the file and the include, or the file and that its room is in no layer.
    if [ "$expected" = pass ] && [ $status -eq 0 ]; then
        passed=$((passed + 1))
    elif [ "$expected" = fail ] && [ $status -eq 1 ] &&
        { grep -qF "$file: includes $include " <<<"$output" ||
            grep -qE "^$file: (client|engine)/[a-z]* is in no layer" <<<"$output" ||
            { [[ "$include" != [\"\<]* ]] && grep -q "^$file:" <<<"$output"; }; }; then
        passed=$((passed + 1))
    else
        echo "FAILED: $file with $include should $expected; it exited $status:"
        echo "$output"
        failures=$((failures + 1))
    fi
done
echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
