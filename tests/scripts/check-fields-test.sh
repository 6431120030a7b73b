#!/usr/bin/env bash
# The check of designated fields on a small tree: a message family's header declares two structs, and
# each case is one line of a source file that must pass, or fail naming its file and line.
set -uo pipefail
check=${1:?usage: check-fields-test.sh path/to/check-fields.py}

cases=(
    "pass post(MakeInnerRequest(OpenMsg{.deviceId = id, .window = 2}));"
    "pass post(MakeInnerRequest(OpenMsg{id}));"
    "pass OpenMsg open{};"
    "pass // OpenMsg{id, 2} in a comment"
    "pass const char* text = \"OpenMsg{id, 2}\";"
    "pass OtherRecord{1, 2};"
    "fail post(MakeInnerRequest(OpenMsg{id, 2}));"
    "fail OpenMsg{id, Window(a, b)}.toInner(msg);"
    "fail ShownEvent event{f(1), 2};"
    "fail AnswerMsg<7>{1, 2};"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passed=0
for entry in "${cases[@]}"; do
    read -r expected line <<<"$entry"
    tree=$scratch/tree
    rm -rf "$tree"
    mkdir -p "$tree/engine/global/msg" "$tree/client/core/events" "$tree/engine/logic"
    printf 'struct OpenMsg\n{\n    int deviceId = 0;\n    int window = 0;\n};\ntemplate <int T> struct AnswerMsg\n{\n    int a = 0;\n    int b = 0;\n};\n' \
        >"$tree/engine/global/msg/OpenMsgs.h"
    printf 'struct ShownEvent\n{\n    int a = 0;\n    int b = 0;\n};\n' >"$tree/client/core/events/ShownEvents.h"
    printf '#include "global/msg/OpenMsgs.h"\n\n%s\n' "$line" >"$tree/engine/logic/CLogic.cpp"
    output=$(python3 "$check" "$tree" 2>&1)
    status=$?
    if [ "$expected" = pass ] && [ $status -eq 0 ]; then
        passed=$((passed + 1))
    elif [ "$expected" = fail ] && [ $status -eq 1 ] && grep -q "^engine/logic/CLogic.cpp:3: " <<<"$output"; then
        passed=$((passed + 1))
    else
        echo "FAILED: \"$line\" should $expected; it exited $status:"
        echo "$output"
        failures=$((failures + 1))
    fi
done
echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
