#!/bin/bash
# The relay as its own process: it serves rooms to a load generator in another process, logs each
# room, and SIGTERM or SIGINT stop it cleanly (exit status 0, "stopped" logged).
#   relay_process.sh LOBTOSS_RELAY RELAY_LOAD_BENCH
set -u
relay=$1
load=$2
status=0
for sig in TERM INT; do
  log=$(mktemp)
  "$relay" --listen 127.0.0.1:0 --region eu 2>"$log" &
  pid=$!
  for _ in $(seq 100); do
    grep -q 'listening on' "$log" && break
    sleep 0.05
  done
  address=$(sed -n 's/.*listening on \([^,]*\),.*/\1/p' "$log")
  if ! "$load" --relay "$address" --rooms 5 --threads 1 --seconds 0.5 --warmup 0.1 >/dev/null; then
    echo "SIG$sig: the load generator failed against $address"
    status=1
  fi
  kill -"$sig" "$pid"
  wait "$pid"
  code=$?
  if [ "$code" -ne 0 ] || ! grep -q 'room 1 opened in region eu' "$log" || ! grep -q 'closed in region eu' "$log" ||
     ! grep -q 'relay: stopped' "$log"; then
    echo "SIG$sig: exit $code"; cat "$log"
    status=1
  fi
  rm -f "$log"
done
[ "$status" -eq 0 ] && echo "relay_process: SIGTERM and SIGINT both stopped a serving relay cleanly"
exit "$status"
