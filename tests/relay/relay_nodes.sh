#!/usr/bin/env bash
# Three relay nodes on a cluster of two NATS servers: crowds of players of one room key, spread
# over the nodes, all look for a room at the same moment. Every one is seated once, with a peer
# that has it as its own peer (never two players in one seat), and at most one is left waiting.
#   relay_nodes.sh LOBTOSS_RELAY RELAY_LOAD_BENCH
set -euo pipefail
relay=$1
load=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/../support/cluster.sh"
cluster_require
cluster_start
nodes=()
for name in a b c; do
  node_start "$relay" "$name" --region eu
  nodes+=("$NODE_ADDR")
done
sleep 1
all=$(IFS=,; echo "${nodes[*]}")
for crowd in 60 60 31 2 3; do
  out=$("$load" --relay "$all" --crowd "$crowd") || { echo "FAIL: $out"; for n in a b c; do tail -n 20 "$work/$n.log"; done; exit 1; }
  echo "$out"
done
