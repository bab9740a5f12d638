#!/usr/bin/env bash
# The services server beside a trivial cpp-httplib server of the same settings: uploads/s, upload
# p99 and leaderboard reads/s of both, as `measure | reference | project | ratio` rows on stdout
# (each run's figures on stderr). Each server is pinned to its own two cores, the load generator
# to two more.
#   bench/serve-ratios.sh [BUILD_DIR]      (default build)
# Environment: SERVER_CPUS (0,1), CLIENT_CPUS (2,3), CONNECTIONS (64), REQUESTS (64000 per kind
# and run), RUNS (3; the rows give the medians), LOBTOSS (the server program; default
# BUILD_DIR/lobtoss).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
server_cpus=${SERVER_CPUS:-0,1}
client_cpus=${CLIENT_CPUS:-2,3}
lobtoss=${LOBTOSS:-$build/lobtoss}

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
data=$(mktemp -d)
# The load signs in 264 accounts from one address.
taskset -c "$server_cpus" "$lobtoss" serve --listen "127.0.0.1:$port" --data "$data" \
  --accounts-per-hour 1000000 >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
for _ in $(seq 100); do
  python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$port" 2>/dev/null && break
  sleep 0.1
done
taskset -c "$client_cpus" "$build/bench/ServeLoad" --port "$port" --reference --reference-cpus "$server_cpus" \
  --connections "${CONNECTIONS:-64}" --requests "${REQUESTS:-64000}" --runs "${RUNS:-3}"
