#!/usr/bin/env bash
# Relay nodes on a NATS server that speaks TLS only, with a certificate for "localhost" from a CA
# made here. Given that CA, nodes on tls://localhost match together; without it, or reaching the
# server by a name its certificate does not hold, a node is refused at start with one line.
#   relay_nats_tls.sh LOBTOSS_RELAY RELAY_LOAD_BENCH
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
command -v openssl >/dev/null || { echo "SKIP: openssl is not installed"; exit 77; }

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=lobtoss test CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=DNS:localhost\n' >"$work/san.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 1 \
  -extfile "$work/san.ext" -out "$work/server.pem" 2>/dev/null
# A CA that signed nothing of the server's.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=another CA" \
  -keyout "$work/other.key" -out "$work/other.pem" 2>/dev/null

port=$(free_port)
token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
echo "token=$token" >"$work/nats.credentials"
mkdir -p "$work/js"
cat >"$work/nats.conf" <<CONF
listen: 127.0.0.1:$port
jetstream { store_dir: "$work/js" }
authorization { token: "$token" }
tls { cert_file: "$work/server.pem", key_file: "$work/server.key", timeout: 2 }
CONF
nats-server -c "$work/nats.conf" >"$work/nats.log" 2>&1 &
pids+=($!)
wait_line "$work/nats.log" "Server is ready" || { echo "FAIL: the NATS server did not start"; cat "$work/nats.log"; exit 1; }
NATS_URLS="tls://localhost:$port"
NATS_CREDENTIALS=$work/nats.credentials

# name | line expected | arguments after --node
cases=(
  "no CA: the system's do not know this one|no TLS link to NATS|--nats tls://localhost:$port"
  "another CA|no TLS link to NATS|--nats tls://localhost:$port --nats-ca $work/other.pem"
  "a name the certificate does not hold|no TLS link to NATS|--nats tls://127.0.0.1:$port --nats-ca $work/ca.pem"
  "a CA file that is no certificate|--nats-ca $work/nats.conf: not a readable PEM certificate|--nats tls://localhost:$port --nats-ca $work/nats.conf"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what line args <<<"$c"
  read -ra argv <<<"$args"
  set +e
  timeout 30 "$relay" --listen 127.0.0.1:0 --max-connections 100 --node intruder --nats-credentials "$NATS_CREDENTIALS" "${argv[@]}" \
    >"$work/out" 2>"$work/err"
  got=$?
  set -e
  if [ "$got" = 0 ] || [ "$got" = 124 ] || [ "$(wc -l <"$work/err")" != 1 ] || ! grep -qF -- "$line" "$work/err"; then
    echo "FAIL: $what: exit $got, output:"; cat "$work/err" "$work/out"; exit 1
  fi
  echo "ok: $what: $(cat "$work/err")"
done

nodes=()
for name in a b; do
  node_start "$relay" "$name" --region eu --nats-ca "$work/ca.pem"
  nodes+=("$NODE_ADDR")
  wait_line "$work/$name.log" "joined NATS" || { echo "FAIL: node $name did not join NATS"; cat "$work/$name.log"; exit 1; }
done
sleep 1
all=$(IFS=,; echo "${nodes[*]}")
out=$("$load" --relay "$all" --crowd 20) || { echo "FAIL: $out"; tail -n 20 "$work/a.log" "$work/b.log"; exit 1; }
echo "$out"
