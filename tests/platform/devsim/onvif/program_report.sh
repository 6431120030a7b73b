#!/usr/bin/env bash
# Runs devsim and one client against its first ONVIF device, then ends devsim as a session does and
# prints what devsim printed, its report on the way out among it, and how it ended:
#   program_report.sh DEVSIM DEVICE_LIST CLIENT [ARGUMENTS...]
# @HOST@ and @PORT@ in the client's arguments stand for the device's address and port.
set -euo pipefail
devsim=$1
list=$2
shift 2

source "$(dirname "$0")/start_devsim.sh"
out=$(mktemp)
start_devsim "$devsim" "$list" "$out"
host=$(sed -n 's|^devsim: device 0 ONVIF at http://\([0-9.]*\):.*$|\1|p' "$out")
port=$(sed -n 's|^devsim: device 0 ONVIF at http://[0-9.]*:\([0-9]*\)/.*$|\1|p' "$out")
client=()
for argument in "$@"; do
    argument=${argument//@HOST@/$host}
    client+=("${argument//@PORT@/$port}")
done
"${client[@]}" || echo "program_report.sh: the client failed"
kill "$devsim_pid"
status=0
wait "$devsim_pid" || status=$?
cat "$out"
echo "devsim exit $status"
