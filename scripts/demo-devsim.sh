# Sourced by run.sh and operator-session.sh: starts devsim's four demo devices, two cameras of one
# channel, a recorder with sixteen channels and a decoder with four digital channels, on their own
# loopback addresses and exports the discovery port the engine's LAN search asks. The devices are
# factory-new: user "admin" with an empty password, as a LAN search proposes; each stored recording
# plays ten seconds. The port of devsim's WS-Discovery responder goes to $demo_ws_discovery. The caller
# stops $devsim_pid.
start_demo_devsim() {
    local bin=$1 run=$2
    cat >"$run/devices.txt" <<'DEVICES'
wsdiscovery=0
address=127.0.0.2 name=Entrance serial=DEMO0001 mac=00:12:31:aa:dd:01 type=2 channels=1 recordframes=250 user=admin:
address=127.0.0.3 name=Yard serial=DEMO0002 mac=00:12:31:aa:dd:02 type=2 channels=1 h265=1 recordframes=250 user=admin:
address=127.0.0.4 name=Hall serial=DEMO0003 mac=00:12:31:aa:dd:03 type=0 channels=16 recordframes=250 user=admin:
address=127.0.0.5 name=Wall-Decoder serial=DEMO0004 mac=00:12:31:aa:dd:04 type=3 channels=1 digital=4 recordframes=250 user=admin:
DEVICES
    "$bin/devsim" "$run/devices.txt" >"$run/devsim.out" 2>&1 &
    devsim_pid=$!
    for _ in $(seq 100); do
        [[ $(grep -c '^devsim: device ' "$run/devsim.out") -eq 4 ]] && break
        kill -0 "$devsim_pid" 2>/dev/null || break
        sleep 0.1
    done
    local discovery
    discovery=$(sed -n 's/^devsim: discovery on 127.0.0.1:\([0-9]*\)$/\1/p' "$run/devsim.out")
    if [[ -z "$discovery" ]]; then
        cat "$run/devsim.out" >&2
        echo "devsim did not start" >&2
        return 1
    fi
    export KORVI_DEVSIM_DISCOVERY_PORT="$discovery"
    demo_ws_discovery=$(sed -n 's/^devsim: WS-Discovery on 127.0.0.1:\([0-9]*\)$/\1/p' "$run/devsim.out")
}
