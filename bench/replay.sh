#!/usr/bin/env bash
# Replay figures: the size of a ten-throw level's replay, the time to prove a replay against the
# time the bot took to play it, the verifier's throughput on two cores, and the corpus check on
# two cores.
#   bench/replay.sh [build/lobtoss] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/lobtoss}
rounds=${2:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

# A level the bot clears in ten throws, its replay and its size.
level=${TEN_THROW_LEVEL:-200}
seed=${TEN_THROW_SEED:-1}
LOBTOSS_DATA_DIR=$scratch/d0 "$game" bot --quiet --level "$level" --seed "$seed" --replay-out "$scratch/ten.lobreplay"
echo "level $level seed $seed: replay $(stat -c %s "$scratch/ten.lobreplay") bytes"

# The bot playing the level against the verifier playing its replay, each a fresh process.
bot=0 verify=0
for ((i = 0; i < rounds; i++)); do
  rm -rf "$scratch/d1"
  t=$(now); LOBTOSS_DATA_DIR=$scratch/d1 "$game" bot --quiet --level "$level" --seed "$seed" >/dev/null; bot=$(calc "$bot + $(now) - $t")
  t=$(now); "$game" replay verify "$scratch/ten.lobreplay" >/dev/null; verify=$(calc "$verify + $(now) - $t")
done
echo "bot $(calc "$bot / $rounds") s, verify $(calc "$verify / $rounds") s a run: verify / bot = $(calc "$verify / $bot")"

# Throughput: the corpus copied to 48 files, proved on cores 0 and 1 with two jobs.
mkdir -p "$scratch/many"
n=0
for ((c = 0; c < 4; c++)); do
  for f in "$here"/tests/replays/*.lobreplay "$scratch/ten.lobreplay"; do
    n=$((n + 1)); cp "$f" "$scratch/many/$(printf %03d $n).lobreplay"
  done
done
t=$(now); taskset -c 0,1 "$game" replay verify "$scratch/many" --jobs 2 --any-build >/dev/null; s=$(calc "$(now) - $t")
echo "throughput on 2 cores: $n replays in $s s, $(calc "$n / $s") replays/s"

t=$(now); taskset -c 0,1 "$game" replay verify "$here/tests/replays" --jobs 2 --any-build >/dev/null; s=$(calc "$(now) - $t")
echo "corpus ($(ls "$here"/tests/replays/*.lobreplay | wc -l) replays) on 2 cores: $s s"
