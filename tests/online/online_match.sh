#!/usr/bin/env bash
# Two bots play one MULTI match through a relay of their own on loopback.
#   online_match.sh LOBTOSS match   both finish the same match: scores and winners mirrored
#   online_match.sh LOBTOSS kill    one is killed mid-match: the other finishes against the computer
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
fail() { echo "FAIL: $*"; for f in "$work"/*.out "$work"/relay.log; do echo "--- $f"; cat "$f"; done; exit 1; }

"$exe" relay --listen 127.0.0.1:0 >"$work/relay.log" 2>&1 &
pids+=($!)
addr=
for _ in $(seq 50); do
  addr=$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/relay.log" 2>/dev/null || true)
  [ -n "$addr" ] && break
  sleep 0.1
done
[ -n "$addr" ] || fail "the relay did not start"

bot() { # NAME SEED
  mkdir -p "$work/$1"
  # exec: the pid kept is the game itself, so killing it kills the game.
  LOBTOSS_DATA_DIR="$work/$1" exec "$exe" bot --mode online --relay "$addr" --seed "$2" --speed 2 >"$work/$1.out" 2>&1
}
bot a 11 &
a=$!
pids+=($a)
# The second one comes a moment later, as a player would (online_pairs.sh starts them together).
sleep 1
bot b 22 &
b=$!
pids+=($b)

field() { # FILE KEY: a field of the file's last JSON line
  tail -n 1 "$1" | sed -n "s/.*\"$2\":\([^,}]*\).*/\1/p" | tr -d '"'
}

if [ "$what" = match ]; then
  wait "$a" || fail "bot a exited with $?"
  wait "$b" || fail "bot b exited with $?"
  for k in score enemyScore winner computer; do
    eval "a_$k=\$(field \"$work/a.out\" $k)"
    eval "b_$k=\$(field \"$work/b.out\" $k)"
  done
  [ "$a_computer" = false ] && [ "$b_computer" = false ] || fail "a side played the computer"
  [ -n "$a_score" ] && [ "$a_score" = "$b_enemyScore" ] && [ "$a_enemyScore" = "$b_score" ] || fail "scores differ"
  case "$a_winner/$b_winner" in
    bot/opponent | opponent/bot | draw/draw) ;;
    *) fail "winners differ: $a_winner, $b_winner" ;;
  esac
  echo "one match: $(tail -n 1 "$work/a.out") / $(tail -n 1 "$work/b.out")"
else
  # Mid-match: once the second throw has been made on either side.
  throws() { cat "$work/a.out" "$work/b.out" 2>/dev/null | grep -c '^throw' || true; }
  for _ in $(seq 600); do
    [ "$(throws)" -ge 2 ] && break
    sleep 0.1
  done
  [ "$(throws)" -ge 2 ] || fail "the match never got going"
  kill -9 "$a"
  wait "$b" || fail "bot b exited with $?"
  [ "$(field "$work/b.out" computer)" = true ] || fail "the computer did not take over"
  [ "$(field "$work/b.out" winner)" != none ] || fail "the match did not end"
  echo "finished against the computer: $(tail -n 1 "$work/b.out")"
fi
