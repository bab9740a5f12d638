#!/usr/bin/env bash
# Relay nodes on a NATS cluster that asks a token of every client (tests/support/cluster.sh). A
# node without the token, with a wrong one, or with credentials where they would show (a URL) is
# refused at start with one line that never holds a secret, and exits non-zero; the nodes that
# have it, from the file or from the environment, still match the region's players together.
#   relay_nats_auth.sh LOBTOSS_RELAY RELAY_LOAD_BENCH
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
token=$(sed -n 's/^token=//p' "$NATS_CREDENTIALS")
host=${NATS_URLS%%,*}
host=${host#nats://}

echo "token=not-the-token" >"$work/wrong.credentials"
echo "$token" >"$work/bare.credentials"
printf 'user=someone\n' >"$work/half.credentials"
# name | exit code | line expected | environment | arguments after --node
cases=(
  "no credentials|1|NATS refused this node's credentials \(none given|-|--nats $NATS_URLS"
  "a wrong token|1|NATS refused this node's credentials \(see --nats-credentials|-|--nats $NATS_URLS --nats-credentials $work/wrong.credentials"
  "a wrong token in the environment|1|NATS refused this node's credentials|LOBTOSS_NATS_TOKEN=not-the-token|--nats $NATS_URLS"
  "the token in the URL|2|no credentials in a URL; put them in a file given by --nats-credentials|-|--nats nats://$token@$host"
  "user and password in a URL|2|no credentials in a URL|-|--nats nats://relay:$token@$host/"
  "a bare token in the file|2|bare.credentials:1: expected token=|-|--nats $NATS_URLS --nats-credentials $work/bare.credentials"
  "a user without password|2|half.credentials: expected a token, or a user and a password|-|--nats $NATS_URLS --nats-credentials $work/half.credentials"
  "a missing file|2|missing.credentials: cannot read it|-|--nats $NATS_URLS --nats-credentials $work/missing.credentials"
  "credentials without NATS|2|go with --nats|-|--nats-credentials $NATS_CREDENTIALS"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what code line envs args <<<"$c"
  read -ra argv <<<"$args"
  envv=(env -u LOBTOSS_NATS_TOKEN)
  [ "$envs" != - ] && envv+=("$envs")
  set +e
  "${envv[@]}" timeout 30 "$relay" --listen 127.0.0.1:0 --max-connections 100 --node intruder "${argv[@]}" >"$work/out" 2>"$work/err"
  got=$?
  set -e
  if [ "$got" != "$code" ] || [ "$(wc -l <"$work/err")" != 1 ] || ! grep -qE "$line" "$work/err" ||
     grep -qF "$token" "$work/err" "$work/out"; then
    echo "FAIL: $what: exit $got (expected $code), output:"; cat "$work/err" "$work/out"; exit 1
  fi
  echo "ok: $what: $(cat "$work/err")"
done

node_start "$relay" a --region eu
nodes=("$NODE_ADDR")
node_start "$relay" b --region eu
nodes+=("$NODE_ADDR")
# The token from the environment, no file.
LOBTOSS_NATS_TOKEN=$token "$relay" --listen 127.0.0.1:0 --nats "$NATS_URLS" --node c --region eu >"$work/c.log" 2>&1 &
pids+=($!)
wait_line "$work/c.log" "listening on" || { echo "FAIL: node c (token from the environment) did not start"; cat "$work/c.log"; exit 1; }
nodes+=("$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/c.log" | head -n 1)")
for n in a b c; do
  wait_line "$work/$n.log" "joined NATS" || { echo "FAIL: node $n did not join NATS"; cat "$work/$n.log"; exit 1; }
done
sleep 1
all=$(IFS=,; echo "${nodes[*]}")
for crowd in 30 2; do
  out=$("$load" --relay "$all" --crowd "$crowd") || { echo "FAIL: $out"; for n in a b c; do tail -n 20 "$work/$n.log"; done; exit 1; }
  echo "$out"
done
if grep -lF "$token" "$work"/[abc].log; then echo "FAIL: a node logged the token"; exit 1; fi
