#!/usr/bin/env bash
# Players who look for a match at the same moment meet each other, not the computer.
#   online_pairs.sh LOBTOSS pairs [PAIRS [BATCH [GAP_MS [SPEED]]]]
#       PAIRS pairs of bots, BATCH pairs at a time, through one relay; the two bots of a pair are
#       released together (GAP_MS 0) or GAP_MS apart, and each pair has an application id of its
#       own, so only its two can meet. Every bot must end against a person, the pair's scores
#       mirrored. Prints the search-to-start times (median, worst).
#   online_pairs.sh LOBTOSS three
#       three bots at once: two meet, the third waits and meets a fourth started later.
#   online_pairs.sh LOBTOSS alone
#       one bot alone gets the computer, once the handshake has gone unanswered.
set -euo pipefail
exe=$1
what=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
show=() # the bots whose output a failure shows; all when empty
fail() {
  echo "FAIL: $*"
  [ "${#show[@]}" -gt 0 ] || show=($(cd "$work" && ls -- *.out 2>/dev/null | sed 's/\.out$//'))
  for b in "${show[@]}"; do [ -e "$work/$b.out" ] && { echo "--- $b"; tail -n 3 "$work/$b.out"; }; done
  echo "--- relay.log"; tail -n 20 "$work/relay.log"
  exit 1
}

"$exe" relay --listen 127.0.0.1:0 >"$work/relay.log" 2>&1 &
pids+=($!)
addr=
for _ in $(seq 100); do
  addr=$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/relay.log" 2>/dev/null || true)
  [ -n "$addr" ] && break
  sleep 0.1
done
[ -n "$addr" ] || fail "the relay did not start"

speed=${6:-4}
# bot NAME APP SEED [DELAY]: a bot of application APP that starts once the gate opens (and DELAY
# seconds after). The gate is a FIFO: opening it for writing releases every bot waiting on it at
# once, so a batch starts within a few milliseconds.
bot() {
  mkdir -p "$work/$1"
  printf '{"RELAY_APP_ID": "%s"}\n' "$2" >"$work/$1/config.json"
  (
    read -r _ <"$work/gate" || true
    [ -n "${4:-}" ] && sleep "$4"
    LOBTOSS_DATA_DIR="$work/$1" exec "$exe" bot --mode online --relay "$addr" --seed "$3" --speed "$speed"
  ) >"$work/$1.out" 2>&1 &
}
open_gate() { mkfifo "$work/gate.new"; exec 3<>"$work/gate"; exec 3>&-; rm -f "$work/gate"; mv "$work/gate.new" "$work/gate"; }

field() { # FILE KEY: a field of the file's last JSON line
  tail -n 1 "$1" | sed -n "s/.*\"$2\":\([^,}]*\).*/\1/p" | tr -d '"'
}
started_after() { sed -n 's/^match started after \([0-9.]*\) s.*/\1/p' "$1"; }
# Waits for the given bots (names) and checks each finished.
finished() {
  for name in "$@"; do
    for _ in $(seq 1800); do
      [ -n "$(field "$work/$name.out" winner)" ] && break
      sleep 0.1
    done
    [ -n "$(field "$work/$name.out" winner)" ] || fail "$name did not finish"
  done
}
# Checks that bots A and B played each other: both against a person, scores mirrored.
met() {
  local a=$1 b=$2
  [ "$(field "$work/$a.out" computer)" = false ] || fail "$a played the computer"
  [ "$(field "$work/$b.out" computer)" = false ] || fail "$b played the computer"
  [ -n "$(field "$work/$a.out" score)" ] && [ "$(field "$work/$a.out" score)" = "$(field "$work/$b.out" enemyScore)" ] &&
    [ "$(field "$work/$a.out" enemyScore)" = "$(field "$work/$b.out" score)" ] || fail "$a and $b: scores differ"
}
mkfifo "$work/gate"

case "$what" in
pairs)
  pairs=${3:-50}
  batch=${4:-10}
  gap=${5:-0}
  delay=$(awk "BEGIN { print $gap / 1000 }")
  times=()
  missed=()
  start=$(date +%s)
  for ((first = 0; first < pairs; first += batch)); do
    names=()
    for ((i = first; i < first + batch && i < pairs; i++)); do
      bot "a$i" "pair-$i" $((2 * i + 1))
      bot "b$i" "pair-$i" $((2 * i + 2)) "$([ "$gap" -gt 0 ] && echo "$delay")"
      names+=("a$i" "b$i")
    done
    sleep 0.2 # every bot of the batch waits at the gate
    open_gate
    finished "${names[@]}"
    for ((i = first; i < first + batch && i < pairs; i++)); do
      if (met "a$i" "b$i" >"$work/met.txt"); then
        times+=("$(started_after "$work/a$i.out")" "$(started_after "$work/b$i.out")")
      else
        missed+=("pair $i: $(head -n 1 "$work/met.txt")")
        show+=("a$i" "b$i")
      fi
    done
  done
  [ "${#missed[@]}" = 0 ] || fail "$((pairs - ${#missed[@]})) of $pairs pairs met; ${missed[*]}"
  stats=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.2f s, worst %.2f s", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }')
  echo "$pairs pairs ($batch at a time, ${gap} ms apart) all met, in $(($(date +%s) - start)) s; search to start: $stats"
  ;;
three)
  # Three at once: two meet, the third waits alone and meets a fourth that comes later, well
  # inside the handshake's patience.
  late=$(awk "BEGIN { print 10 / $speed }")
  for n in 0 1 2; do bot "p$n" trio $((n + 1)); done
  bot p3 trio 4 "$late"
  sleep 0.2
  open_gate
  finished p0 p1 p2 p3
  for n in 0 1 2 3; do [ "$(field "$work/p$n.out" computer)" = false ] || fail "p$n played the computer"; done
  # The one that waited longest met the fourth.
  order=($(for n in 0 1 2; do echo "$(started_after "$work/p$n.out") p$n"; done | sort -n | awk '{ print $2 }'))
  met "${order[0]}" "${order[1]}"
  met "${order[2]}" p3
  waited=$(started_after "$work/${order[2]}.out")
  awk "BEGIN { exit !($waited >= $late) }" || fail "${order[2]} started after $waited s, before the fourth came"
  echo "three at once: ${order[0]} met ${order[1]}; ${order[2]} waited $waited s and met the fourth"
  ;;
alone)
  bot solo solo 1
  sleep 0.2
  open_gate
  finished solo
  [ "$(field "$work/solo.out" computer)" = true ] || fail "a player alone did not get the computer"
  waited=$(started_after "$work/solo.out")
  # The handshake gives up after 23.1 game seconds.
  awk "BEGIN { exit !($waited * $speed >= 23) }" || fail "the computer came after $waited s, before the handshake gave up"
  echo "alone: the computer after $waited s (x$speed)"
  ;;
*) fail "unknown case $what" ;;
esac
