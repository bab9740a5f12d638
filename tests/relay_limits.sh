#!/bin/bash
# The relay as its own process at the edges of what the machine lets it hold:
#   a low soft open-file limit is raised to the hard one, so every link is served;
#   a low hard limit lowers the connection cap (one line says so), and every link beyond it hears
#   BYE full instead of nothing;
#   a second relay on a port in use exits 1 with one line saying why.
#   relay_limits.sh LOBTOSS_RELAY RELAY_LOAD_BENCH
set -u
relay=$1
load=$2
status=0
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
bad() { echo "FAIL: $*"; echo "--- relay log"; cat "$work/log"; status=1; }

# start ULIMIT_ARGS: a relay under that limit; sets pid and address.
start() {
  (ulimit $1 && exec "$relay" --listen 127.0.0.1:0 --region eu) 2>"$work/log" &
  pid=$!
  for _ in $(seq 100); do
    grep -q 'listening on' "$work/log" && break
    sleep 0.05
  done
  address=$(sed -n 's/.*listening on \([^,]*\),.*/\1/p' "$work/log")
}
stop() { kill "$pid"; wait "$pid"; pid=; }
hard=$(ulimit -Hn)

# 400 links against a soft limit of 256, the hard one above: all of them welcomed.
if [ "$hard" = unlimited ] || [ "$hard" -ge 1024 ]; then
  start "-Sn 256"
  out=$("$load" --relay "$address" --idle 400 --sources 4 | head -n 1)
  [[ "$out" == *"welcomed 400, told full 0, unanswered 0"* ]] || bad "soft limit 256: $out"
  stop
fi

# 400 links against a hard limit of 256: the cap, and a goodbye for everyone beyond it.
start "-n 256"
cap=$(sed -n 's/.*relay: at most \([0-9]*\) connections, not 50000: the open-file limit is 256$/\1/p' "$work/log")
[ -n "$cap" ] && [ "$cap" -lt 256 ] || bad "no line about the lowered cap"
out=$("$load" --relay "$address" --idle 400 --sources 4 | head -n 1)
[[ "$out" == *"welcomed $cap, told full $((400 - cap)), unanswered 0, not connected 0"* ]] || bad "hard limit 256 (cap $cap): $out"

# A second relay on the same port while the first serves.
"$relay" --listen "$address" 2>"$work/second" >/dev/null
code=$?
lines=$(wc -l <"$work/second")
if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "^lobtoss relay: cannot listen on $address: Address already in use$" "$work/second"; then
  bad "second relay on $address: exit $code, $lines lines:"; cat "$work/second"
fi
stop

[ "$status" -eq 0 ] && echo "relay_limits: soft limit raised, cap $cap under a hard limit of 256 with every link beyond it told full, a taken port refused in one line"
exit "$status"
