#!/usr/bin/env bash
# Two bots play one MULTI match, each through a relay node of its own, the nodes joined by a
# cluster of two NATS servers (all on loopback ports of their own).
#   online_nodes.sh LOBTOSS match      they meet across the nodes and finish with mirrored scores
#   online_nodes.sh LOBTOSS natskill   a NATS server is killed mid-match: the match goes on
#   online_nodes.sh LOBTOSS nodekill   a's relay node is SIGKILLed mid-match: a takes its seat back
#                                      on b's node, and both finish against each other, every throw
#                                      seen on both sides
#   online_nodes.sh LOBTOSS roomkill   both bots on one node, that node SIGKILLed mid-match: both
#                                      take their seats back on the other, from the room's record
set -euo pipefail
exe=$1
what=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.out "$work"/*.log; do echo "--- $f"; tail -n 40 "$f"; done; exit 1; }
source "$here/../support/cluster.sh"
cluster_require
cluster_start
node_start "$exe" one
one=$NODE_ADDR
one_pid=$NODE_PID
node_start "$exe" two
two=$NODE_ADDR
# Each node has heard the other before the bots ask.
wait_line "$work/one.log" "joined NATS" && sleep 1

bot() { # NAME SEED RELAY
  mkdir -p "$work/$1"
  LOBTOSS_DATA_DIR="$work/$1" exec "$exe" bot --mode online --relay "$3" --seed "$2" --speed 2 >"$work/$1.out" 2>&1
}
bot a 11 "$one" &
a=$!
pids+=($a)
sleep 1
b_relay=$two
[ "$what" = roomkill ] && b_relay=$one
bot b 22 "$b_relay" &
b=$!
pids+=($b)

field() { tail -n 1 "$1" | sed -n "s/.*\"$2\":\([^,}]*\).*/\1/p" | tr -d '"'; }
throws() { cat "$work/$1.out" 2>/dev/null | grep -c '^throw' || true; }
mid_match() {
  for _ in $(seq 600); do
    [ "$(( $(throws a) + $(throws b) ))" -ge 2 ] && return 0
    sleep 0.1
  done
  fail "the match never got going"
}

case "$what" in
  natskill) mid_match; kill -9 "$NATS_PID1"; wait "$NATS_PID1" 2>/dev/null || true ;;
  nodekill | roomkill) mid_match; kill -9 "$one_pid"; wait "$one_pid" 2>/dev/null || true ;;
esac
wait "$a" || fail "bot a exited with $?"
wait "$b" || fail "bot b exited with $?"
for k in score enemyScore winner computer turns; do
  eval "a_$k=\$(field \"$work/a.out\" $k)"
  eval "b_$k=\$(field \"$work/b.out\" $k)"
done
if [ "$what" = roomkill ]; then
  grep -q "room [0-9]* opened" "$work/one.log" && ! grep -q "opened" "$work/two.log" || fail "the bots did not meet on node one"
else
  grep -q "room [0-9]* of node one joined" "$work/two.log" || fail "the bots did not meet across the nodes"
fi
[ "$a_computer" = false ] && [ "$b_computer" = false ] || fail "a side played the computer"
[ "$a_turns" = "$b_turns" ] || fail "the sides saw different numbers of turns"
[ -n "$a_score" ] && [ "$a_score" = "$b_enemyScore" ] && [ "$a_enemyScore" = "$b_score" ] || fail "scores differ"
case "$a_winner/$b_winner" in
  bot/opponent | opponent/bot | draw/draw) ;;
  *) fail "winners differ: $a_winner, $b_winner" ;;
esac
if [ "$what" = nodekill ] || [ "$what" = roomkill ]; then
  grep -q "was taken back" "$work/two.log" || fail "no seat was taken back on node two"
fi
echo "$what: $(tail -n 1 "$work/a.out") / $(tail -n 1 "$work/b.out")"
