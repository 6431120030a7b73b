# Sourced: start_devsim DEVSIM DEVICE_LIST OUT starts devsim with its output in OUT, sets devsim_pid and
# waits up to 30 s for its ONVIF device; it stops the script's shell when none came.
start_devsim() {
    "$1" "$2" >"$3" 2>&1 </dev/null &
    devsim_pid=$!
    trap 'kill "$devsim_pid" 2>/dev/null; wait "$devsim_pid" 2>/dev/null; rm -f "'"$3"'"' EXIT
    for _ in $(seq 300); do
        grep -q "ONVIF at" "$3" && return 0
        kill -0 "$devsim_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$3"
    echo "$(basename "$0"): devsim did not start" >&2
    exit 1
}
