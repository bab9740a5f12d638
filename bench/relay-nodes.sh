#!/usr/bin/env bash
# Relay nodes joined by a NATS cluster (two NATS servers, JetStream on), measured as ratios:
#   delivery   an event's raise-to-receipt time when the room's players are on two nodes, beside
#              both on one node (p50 and p99, 200 rooms at 10 events/s per player)
#   capacity   rooms held with the delivery p99 within 5 ms by three nodes beside one node, each
#              node a process on one core of its own (taskset), the load generator on others
#   failover   time from a node's SIGKILL (or SIGSTOP) to the match going on (median of 3 runs),
#              the players on two nodes, and both on the node that dies
#   bench/relay-nodes.sh [delivery|capacity|failover|all]     (default all)
# Needs nats-server and a built tree (build/lobtoss-relay, build/bench/RelayLoadBench and
# RelayFailoverBench). CPUS="2 3 4 5-9" sets the cores: node one, two, three, then the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
relay=${RELAY:-build/lobtoss-relay}
load=build/bench/RelayLoadBench
failover=build/bench/RelayFailoverBench
read -r cpu1 cpu2 cpu3 rest <<<"${CPUS:-2 3 4 5-9}"
# Real-time priority where allowed (as bench/README's relay runs): build jobs on the same cores
# would otherwise set the p99.
rt=()
chrt -f 5 true 2>/dev/null && rt=(chrt -f 5)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source tests/support/cluster.sh
cluster_require
cluster_start

# A node pinned to one core; its address in NODE_ADDR.
node() { # NAME CPU
  node_start taskset -c "$2" "$1" --region eu --threads 1 --max-rooms 30000 --max-per-address 40000
}
# The p50 and p99 of a load run, in microseconds: "P50 P99 FAILED" (FAILED: link errors or
# players that could not join).
run_load() { # RELAYS ROOMS [--cross]
  local out
  out=$("${rt[@]}" taskset -c "$rest" "$load" --relay "$1" --rooms "$2" --rate 10 --seconds "${SECONDS_MEASURED:-6}" --warmup 2 --threads 4 ${3:-} 2>&1 || true)
  echo "$out" >>"$work/load.log"
  local p50 p99 bad=0
  p50=$(sed -n 's/.*p50 \([0-9]*\) us.*/\1/p' <<<"$out")
  p99=$(sed -n 's/.*p99 \([0-9]*\) us.*/\1/p' <<<"$out")
  grep -q "could not join" <<<"$out" && bad=1
  grep -q "link errors [1-9]" <<<"$out" && bad=1
  echo "${p50:-0} ${p99:-999999} $bad"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }

# node_start runs "$exe relay ..." unless the program is lobtoss-relay: taskset wraps it here.
node_start() { # taskset -c CPU NAME ARGS...
  local cpu=$3 name=$4
  shift 4
  "${rt[@]}" taskset -c "$cpu" "$relay" --listen 127.0.0.1:0 --nats "$NATS_URLS" --nats-credentials "$NATS_CREDENTIALS" --node "$name" "$@" >"$work/$name.log" 2>&1 &
  NODE_PID=$!
  pids+=($NODE_PID)
  # Killed by pid; the shell need not report it.
  disown "$NODE_PID"
  wait_line "$work/$name.log" "listening on" || { echo "relay node $name did not start"; cat "$work/$name.log"; exit 1; }
  NODE_ADDR=$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/$name.log" | head -n 1)
}
stop_nodes() {
  for p in "$@"; do kill "$p" 2>/dev/null || true; done
  sleep 2.5 # the others' memory of them expires
}

if [ "$what" = delivery ] || [ "$what" = all ]; then
  node one "$cpu1"; one=$NODE_ADDR; p1=$NODE_PID
  node two "$cpu2"; two=$NODE_ADDR; p2=$NODE_PID
  sleep 1
  read -r s50 s99 sbad <<<"$(run_load "$one" 200)"
  read -r c50 c99 cbad <<<"$(run_load "$one,$two" 200 --cross)"
  echo "delivery p50: cross-node ${c50} us / same-node ${s50} us = $(ratio "$c50" "$s50")x   (goal <= 2)"
  echo "delivery p99: cross-node ${c99} us / same-node ${s99} us = $(ratio "$c99" "$s99")x"
  [ "$sbad$cbad" = 00 ] || echo "  (some players could not join or lost their link: see the runs below)"
  stop_nodes "$p1" "$p2"
fi

# The most rooms whose p99 stays within 5 ms: steps of STEP from FROM, then halving twice.
capacity() { # RELAYS FROM STEP
  local relays=$1 rooms=$2 step=$3 best=0 p50 p99 bad
  for _ in $(seq 20); do
    read -r p50 p99 bad <<<"$(run_load "$relays" "$rooms")"
    if [ "$bad" = 0 ] && [ "$p99" -le 5000 ]; then
      best=$rooms; rooms=$((rooms + step))
    else
      [ "$step" -le "$(( $3 / 4 ))" ] && break
      step=$((step / 2)); rooms=$((best + step))
    fi
  done
  echo "$best"
}
if [ "$what" = capacity ] || [ "$what" = all ]; then
  node one "$cpu1"; one=$NODE_ADDR; p1=$NODE_PID
  single=$(capacity "$one" "${FROM:-1000}" "${STEP:-500}")
  stop_nodes "$p1"
  node one "$cpu1"; one=$NODE_ADDR; p1=$NODE_PID
  node two "$cpu2"; two=$NODE_ADDR; p2=$NODE_PID
  node three "$cpu3"; three=$NODE_ADDR; p3=$NODE_PID
  sleep 1
  triple=$(capacity "$one,$two,$three" "$((3 * ${FROM:-1000}))" "$((3 * ${STEP:-500}))")
  echo "rooms at p99 <= 5 ms: three nodes ${triple} / one node ${single} = $(ratio "$triple" "$single")x   (goal >= 2.7)"
  stop_nodes "$p1" "$p2" "$p3"
fi

# Killed: its links end at once (the kernel closes them). Silent: stopped, as a machine that
# lost power; nothing more comes from it, and the client waits out its link timeout. Shared: both
# players on the node killed, the room taken over from its record on the other node.
if [ "$what" = failover ] || [ "$what" = all ]; then
  for how in killed silent shared; do
    times=()
    for run in 1 2 3; do
      node "one$how$run" "$cpu1"; one=$NODE_ADDR; p1=$NODE_PID
      node "two$how$run" "$cpu2"; two=$NODE_ADDR; p2=$NODE_PID
      sleep 1
      flag=()
      [ "$how" = silent ] && flag=(--silent)
      [ "$how" = shared ] && two=$one
      out=$("${rt[@]}" taskset -c "$rest" "$failover" --one "$one" --two "$two" --kill "$p1" "${flag[@]}" 2>&1 || true)
      echo "  $how, run $run: $out"
      ms=$(sed -n 's/going on after \([0-9]*\) ms.*/\1/p' <<<"$out")
      times+=("${ms:-99999}")
      kill -9 "$p1" 2>/dev/null || true
      stop_nodes "$p2"
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
    echo "node $how to the match going on: median ${median} ms of ${times[*]}   (goal <= 3000)"
  done
fi
echo "--- load runs"
cat "$work/load.log" 2>/dev/null | grep -E "delivery|rooms|events" || true
