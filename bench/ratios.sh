#!/usr/bin/env bash
# The game's window measures side by side with their references, in one run, printed as one table:
# measure, reference, project, ratio. Needs Xvfb (software GL, llvmpipe) and a built tree.
#   bench/ratios.sh [RUNS]          (default 3; each figure is the median of RUNS runs)
#   GAME=path/to/lobtoss bench/ratios.sh   measures another build of the game against the same reference
# Window CPU is user + system time of the whole process (llvmpipe's threads included) between two
# moments after launch, read from /proc/PID/stat: at the main menu from 6 to 16 s (a first start in
# en_US: the intro's 3 s logo, then the menu), while playing from 3 to 13 s (`--level 929`: the
# level open, the rack waiting, no throws), during the logo from 0.8 to 3.0 s. The reference is
# bench/EmptyWindow (an SDL/GL window of the same size that clears and swaps, paced by the same
# pacer) over the same moments. Cold start is the wall time from launch to the line the game prints
# at the first frame the menu takes presses (`--exit-after-first-menu-frame`), less the logo's 3 s
# hold, against EmptyWindow's launch to the line it prints at its first frame shown. Peak memory
# is the largest resident size of a run that stays 8 s (at the menu), against EmptyWindow's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
game=${GAME:-build/lobtoss}
empty=${EMPTY:-build/bench/EmptyWindow}
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
export SDL_AUDIODRIVER=dummy LOBTOSS_LOCALE=en_US

display=:$((60 + RANDOM % 30))
Xvfb "$display" -screen 0 1000x1400x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display
tick=$(getconf CLK_TCK)

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# utime + stime of a live process, in seconds.
cpu_of() { awk -v t="$tick" '{sub(/.*\) /, ""); print ($12 + $13) / t}' "/proc/$1/stat"; }
sleep_until() { # MS_AFTER START_MS
  local left=$(($2 + $1 - $(now_ms)))
  [ "$left" -gt 0 ] && sleep "$(awk -v l="$left" 'BEGIN {print l / 1000}')" || true
}

# Cores used between FROM and TO seconds after launch of COMMAND...
window_cpu() { # FROM TO COMMAND...
  local from=$1 to=$2
  shift 2
  rm -rf "$work/data" && mkdir "$work/data"
  local start
  start=$(now_ms)
  LOBTOSS_DATA_DIR="$work/data" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep_until "$(awk -v f="$from" 'BEGIN {print int(f * 1000)}')" "$start"
  local c0 t0 c1 t1
  c0=$(cpu_of $pid) t0=$(now_ms)
  sleep_until "$(awk -v f="$to" 'BEGIN {print int(f * 1000)}')" "$start"
  c1=$(cpu_of $pid) t1=$(now_ms)
  kill -TERM $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  awk -v a="$c0" -v b="$c1" -v t0="$t0" -v t1="$t1" 'BEGIN {printf "%.3f\n", (b - a) / ((t1 - t0) / 1000)}'
}

repeat() { # COMMAND... : the median of RUNS runs of a command that prints one figure
  for _ in $(seq "$runs"); do "$@"; done | median
}

# Launch to the moment the program's line saying so arrives: its exit is not counted.
arrival() { # PATTERN COMMAND...
  local pattern=$1 start
  shift
  start=$(now_ms)
  "$@" 2>/dev/null | while IFS= read -r line; do
    case $line in *"$pattern"*) echo $(($(now_ms) - start)) ;; esac
  done
}
cold_game() {
  rm -rf "$work/data" && mkdir "$work/data"
  local ms
  ms=$(arrival "main menu interactive" env LOBTOSS_DATA_DIR="$work/data" "$game" play --exit-after-first-menu-frame)
  echo $((ms - 3000))
}
cold_empty() { arrival "first frame shown" "$empty" --exit-after-first-frame; }
peak_mb() { # COMMAND... : largest resident size of an 8 s run, MB
  rm -rf "$work/data" && mkdir "$work/data"
  LOBTOSS_DATA_DIR="$work/data" /usr/bin/time -f "%M" -o "$work/rss" timeout -s TERM --preserve-status 8 "$@" \
    >/dev/null 2>&1 || true
  awk '{printf "%.0f\n", $1 / 1024}' "$work/rss"
}

rows=()
row() { # MEASURE UNIT REFERENCE PROJECT
  rows+=("$1|$3${2:+ $2}|$4${2:+ $2}|$(awk -v r="$3" -v p="$4" 'BEGIN {printf (r > 0 ? "%.2f×" : "—"), p / r}')")
}

row "window CPU, main menu (cores)" "" \
  "$(repeat window_cpu 6 16 "$empty" --seconds 20)" "$(repeat window_cpu 6 16 "$game" play)"
row "window CPU, playing level 929 (cores)" "" \
  "$(repeat window_cpu 3 13 "$empty" --seconds 20)" "$(repeat window_cpu 3 13 "$game" play --level 929)"
row "window CPU, during the logo (cores)" "" \
  "$(repeat window_cpu 0.8 3.0 "$empty" --seconds 10)" "$(repeat window_cpu 0.8 3.0 "$game" play)"
row "cold start to an interactive menu, less the logo" "ms" "$(repeat cold_empty)" "$(repeat cold_game)"
row "peak memory, window at the menu" "MB" \
  "$(repeat peak_mb "$empty" --seconds 20)" "$(repeat peak_mb "$game" play)"

# The servers' rows join the table here once their benchmarks run their own reference in the
# same call: bench/ServeLoad --reference (a trivial cpp-httplib handler with the same settings)
# beside the services server, and bench/RelayLoadBench's ideal layout (both players of a room on
# one thread) beside the relay. Each hook runs both sides and adds its rows with
# `row MEASURE UNIT REFERENCE PROJECT`; until the option is built it only says so under the table.
notes=()
services_rows() {
  if ! build/bench/ServeLoad --help 2>&1 | grep -q -- '--reference'; then
    notes+=("services rows: build/bench/ServeLoad has no --reference yet")
    return
  fi
  notes+=("services rows: ServeLoad --reference exists; its rows are still to be wired in here")
}
relay_rows() {
  if ! build/bench/RelayLoadBench --help 2>&1 | grep -q -i -- 'ideal'; then
    notes+=("relay rows: build/bench/RelayLoadBench has no ideal layout yet")
    return
  fi
  # Each run finds the most rooms the ideal layout and the relay hold at p99 <= 5 ms, both on the
  # same two cores (RELAY_CPUS) under load from others (RELAY_LOAD_CPUS); the row is their medians.
  local ideal=() relay=() line
  for _ in $(seq "$runs"); do
    line=$(taskset -c "${RELAY_LOAD_CPUS:-2-4}" build/bench/RelayLoadBench --capacity --server-cpus "${RELAY_CPUS:-0,1}" \
      --threads 3 --from 3000 --step 1000 --seconds 3 --warmup 1 | grep '^capacity ' || true)
    [ -n "$line" ] || { notes+=("relay rows: a RelayLoadBench --capacity run printed no result"); return; }
    ideal+=("$(awk '{print $3}' <<<"$line")")
    relay+=("$(awk '{print $6}' <<<"$line")")
  done
  row "relay rooms at p99 ≤ 5 ms, 2 cores" "rooms" "$(printf '%s\n' "${ideal[@]}" | median)" \
    "$(printf '%s\n' "${relay[@]}" | median)"
}
services_rows
relay_rows

echo "| measure | reference | project | ratio |"
echo "|---|---|---|---|"
for r in "${rows[@]}"; do
  IFS='|' read -r m a b q <<<"$r"
  echo "| $m | $a | $b | $q |"
done
for n in "${notes[@]}"; do
  echo "$n"
done
