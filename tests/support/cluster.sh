# Sourced by the tests and benchmarks that run relay nodes over NATS: a cluster of two NATS
# servers (JetStream on, for the lobby bucket) on free loopback ports, and relay nodes on it, all
# in the caller's $work folder and killed by the caller's cleanup through $pids.
#   cluster_require            exits 77 (CTest's skip) with one line when nats-server is missing
#   cluster_start              NATS_URLS="nats://...,nats://...", NATS_PID1, NATS_PID2, and
#                              NATS_CREDENTIALS: the file holding the token the servers ask of
#                              every client (their routes to each other ask a password too)
#   node_start EXE NAME [ARGS]  a relay node; its "host:port" in NODE_ADDR, its pid in NODE_PID
#   wait_line FILE REGEX        waits up to 10 s for a line of FILE

cluster_require() {
  if ! command -v nats-server >/dev/null 2>&1; then
    echo "SKIP: nats-server is not installed (scripts/deps.sh installs it)"
    exit 77
  fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

wait_line() {
  for _ in $(seq 100); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

cluster_start() {
  local c1 c2 p1 p2
  p1=$(free_port); p2=$(free_port); c1=$(free_port); c2=$(free_port)
  local token route
  token=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  route=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  NATS_CREDENTIALS="$work/nats.credentials"
  (umask 077; echo "token=$token" >"$NATS_CREDENTIALS")
  for i in 1 2; do
    local port cport
    eval "port=\$p$i; cport=\$c$i"
    mkdir -p "$work/nats$i"
    cat >"$work/nats$i.conf" <<CONF
server_name: nats$i
listen: 127.0.0.1:$port
jetstream { store_dir: "$work/nats$i" }
authorization { token: "$token" }
cluster {
  name: lobtoss, listen: 127.0.0.1:$cport
  authorization { user: route, password: "$route" }
  routes: [nats-route://route:$route@127.0.0.1:$c1, nats-route://route:$route@127.0.0.1:$c2]
}
CONF
    nats-server -c "$work/nats$i.conf" >"$work/nats$i.log" 2>&1 &
    pids+=($!)
    eval "NATS_PID$i=\$!"
  done
  NATS_URLS="nats://127.0.0.1:$p1,nats://127.0.0.1:$p2"
  wait_line "$work/nats1.log" "Server is ready" && wait_line "$work/nats2.log" "Server is ready" ||
    { echo "FAIL: the NATS servers did not start"; cat "$work"/nats*.log; exit 1; }
  # The lobby bucket needs the JetStream cluster's leader.
  wait_line "$work/nats1.log" "JetStream cluster new metadata leader|is the new metadata leader|Self is new JetStream cluster metadata leader" ||
    wait_line "$work/nats2.log" "metadata leader" || true
}

node_start() { # EXE NAME [ARGS...]
  local exe=$1 name=$2
  shift 2
  local sub=(relay)
  [ "$(basename "$exe")" = lobtoss-relay ] && sub=()
  "$exe" "${sub[@]}" --listen 127.0.0.1:0 --nats "$NATS_URLS" --nats-credentials "$NATS_CREDENTIALS" --node "$name" "$@" \
    >"$work/$name.log" 2>&1 &
  NODE_PID=$!
  pids+=($NODE_PID)
  wait_line "$work/$name.log" "listening on" || { echo "FAIL: relay node $name did not start"; cat "$work/$name.log"; exit 1; }
  NODE_ADDR=$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/$name.log" | head -n 1)
}
