#!/usr/bin/env bash
# Runs devsim and one client inside the network namespace the caller made (unshare -n), so the
# client's multicast probes go no further than this namespace's loopback:
#   in_namespace.sh DEVSIM DEVICE_LIST CLIENT [ARGUMENTS...]
# The client's standard input is this script's. Prints devsim's lines, then the client's output; exits
# with the client's status.
set -euo pipefail
devsim=$1
list=$2
shift 2

ip link set lo up
ip link set lo multicast on
# The discovery group on loopback, sent from 127.0.0.1; the kernel drops loopback-sourced packets
# arriving on an interface unless told otherwise.
ip route add 224.0.0.0/4 dev lo src 127.0.0.1
sysctl -qw net.ipv4.conf.lo.route_localnet=1 net.ipv4.conf.all.route_localnet=1

source "$(dirname "$0")/start_devsim.sh"
out=$(mktemp)
start_devsim "$devsim" "$list" "$out"
cat "$out"
"$@"
