#!/usr/bin/env bash
# Services uploads/s (and leaderboard reads/s) on the two stores in one run: one `lobtoss serve`
# on SQLite, one on a PostgreSQL database, and two processes sharing that database; the rows are
# `measure | SQLite, 1 process | PostgreSQL, N processes | ratio` on stdout (each run on stderr).
# The PostgreSQL server is a throwaway one (initdb + pg_ctl in a temporary folder, a free
# loopback port, its default durability: every commit flushed), run as `nobody` when this runs
# as root. Each services process has two cores of its own, PostgreSQL two more, the load four.
#   bench/serve-postgres.sh [BUILD_DIR]      (default build)
# Environment: SQLITE_CPUS (0,1), PG_CPUS_A (2,3), PG_CPUS_B (4,5), POSTGRES_CPUS (6,7),
# CLIENT_CPUS (8-11), CONNECTIONS (64), REQUESTS (32000 per run), RUNS (3; medians),
# LOBTOSS (BUILD_DIR/lobtoss, or a lobtoss-server), POSTGRES_BIN (Debian's newest /usr/lib/postgresql/*/bin),
# POSTGRES_SETTINGS (more server settings, e.g. "-c synchronous_commit=off").
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
lobtoss=${LOBTOSS:-$build/lobtoss}
# lobtoss-server is `lobtoss serve` alone: it takes the options without the command.
serve_command=("$lobtoss")
[ "$(basename "$lobtoss")" = lobtoss-server ] || serve_command+=(serve)
load=$build/bench/ServeLoad
sqlite_cpus=${SQLITE_CPUS:-0,1}
pg_cpus_a=${PG_CPUS_A:-2,3}
pg_cpus_b=${PG_CPUS_B:-4,5}
postgres_cpus=${POSTGRES_CPUS:-6,7}
client_cpus=${CLIENT_CPUS:-8-11}
connections=${CONNECTIONS:-64}
requests=${REQUESTS:-32000}
runs=${RUNS:-3}

bin=${POSTGRES_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
  echo "serve-postgres: PostgreSQL's server programs are not installed (apt-get install postgresql)" >&2
  exit 1
fi

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
listening() { python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$1" 2>/dev/null; }

scratch=$(mktemp -d)
pids=()
as_owner=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -d "$scratch/pg/data" ] && (cd "$scratch/pg" && "${as_owner[@]}" "$bin/pg_ctl" -D "$scratch/pg/data" -m immediate -w stop >/dev/null 2>&1) || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# initdb refuses root: the cluster's folder belongs to nobody, and its programs run as nobody.
mkdir -p "$scratch/pg"
if [ "$(id -u)" = 0 ]; then
  chown nobody: "$scratch/pg"
  chmod 755 "$scratch"
  as_owner=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
printf '%s\n' "$password" >"$scratch/pg/pw"
[ "$(id -u)" = 0 ] && chown nobody: "$scratch/pg/pw"
(cd "$scratch/pg" && "${as_owner[@]}" "$bin/initdb" -D "$scratch/pg/data" -U lobtoss --pwfile="$scratch/pg/pw" \
  --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C --no-sync >"$scratch/pg/initdb.log" 2>&1) || {
  cat "$scratch/pg/initdb.log" >&2; exit 1; }
pg_port=$(free_port)
(cd "$scratch/pg" && taskset -c "$postgres_cpus" "${as_owner[@]}" "$bin/pg_ctl" -D "$scratch/pg/data" \
  -l "$scratch/pg/server.log" -w -t 60 \
  -o "-c port=$pg_port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$scratch/pg -c max_connections=200 ${POSTGRES_SETTINGS:-}" \
  start >/dev/null) || { cat "$scratch/pg/server.log" >&2; exit 1; }
# The password travels in the environment, as the docs advise, not on a command line.
export PGPASSWORD=$password
database="postgresql://lobtoss@127.0.0.1:$pg_port/postgres"

# One services process: CPUS DATA_DIR [--database ADDRESS]; prints its port.
serve() {
  local cpus=$1 data=$2 port
  shift 2
  port=$(free_port)
  taskset -c "$cpus" "${serve_command[@]}" --listen "127.0.0.1:$port" --data "$data" --accounts-per-hour 1000000 "$@" \
    >"$data.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do listening "$port" && break; sleep 0.1; done
  echo "$port"
}
# The load of KIND (upload, board) on PORT... : "REQ_PER_S P99_MS" of its line.
measure() {
  local kind=$1 args=()
  shift
  for p in "$@"; do args+=(--port "$p"); done
  taskset -c "$client_cpus" "$load" "${args[@]}" --kind "$kind" --connections "$connections" --requests "$requests" |
    tee -a "$scratch/runs.txt" >&2
  sed -n 's/.*: \([0-9]*\) req\/s, p50 [0-9.]* ms, p99 \([0-9.]*\) ms.*/\1 \2/p' "$scratch/runs.txt" | tail -n 1
}

sqlite_port=$(serve "$sqlite_cpus" "$scratch/sqlite")
pg_a=$(serve "$pg_cpus_a" "$scratch/pg-a" --database "$database")
pg_b=$(serve "$pg_cpus_b" "$scratch/pg-b" --database "$database")

declare -a s_rate s_p99 one_rate one_p99 two_rate two_p99 s_reads two_reads
for run in $(seq "$runs"); do
  # Alternated, so a change in the machine's load falls on each alike.
  echo "run $run: SQLite, 1 process" >&2
  read -r r p < <(measure upload "$sqlite_port"); s_rate+=("$r"); s_p99+=("$p")
  echo "run $run: PostgreSQL, 1 process" >&2
  read -r r p < <(measure upload "$pg_a"); one_rate+=("$r"); one_p99+=("$p")
  echo "run $run: PostgreSQL, 2 processes" >&2
  read -r r p < <(measure upload "$pg_a" "$pg_b"); two_rate+=("$r"); two_p99+=("$p")
  # Leaderboard views: the top 10, the caller's rank and the board's size.
  echo "run $run: SQLite, 1 process, board" >&2
  read -r r p < <(measure board "$sqlite_port"); s_reads+=("$r")
  echo "run $run: PostgreSQL, 2 processes, board" >&2
  read -r r p < <(measure board "$pg_a" "$pg_b"); two_reads+=("$r")
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
row() { # WHAT SQLITE OTHER UNIT
  awk -v w="$1" -v a="$2" -v b="$3" -v u="$4" 'BEGIN { printf "%s | %s%s | %s%s | %.2f×\n", w, a, u, b, u, b / a }'
}
n="$connections connections"
row "uploads/s, PostgreSQL 2 processes ÷ SQLite 1 process, $n" "$(median "${s_rate[@]}")" "$(median "${two_rate[@]}")" "/s"
row "uploads/s, PostgreSQL 1 process ÷ SQLite 1 process, $n" "$(median "${s_rate[@]}")" "$(median "${one_rate[@]}")" "/s"
row "upload p99, PostgreSQL 2 processes ÷ SQLite 1 process, $n" "$(median "${s_p99[@]}")" "$(median "${two_p99[@]}")" " ms"
row "leaderboard reads/s, PostgreSQL 2 processes ÷ SQLite 1 process, $n" "$(median "${s_reads[@]}")" "$(median "${two_reads[@]}")" "/s"
