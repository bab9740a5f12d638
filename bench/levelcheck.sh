#!/usr/bin/env bash
# `level check --play` over every level on two cores: a fresh bot process per level (the old path,
# --process-per-level) beside the long-lived workers, and whether both report the same.
#   bench/levelcheck.sh [RUNS]    (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
exe=build/lobtoss
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Each line: path, run, wall s, user s, system s, load average before, the sha256 of the report.
for i in $(seq "$runs"); do
  for path in process-per-level workers; do
    flag=()
    [ "$path" = process-per-level ] && flag=(--process-per-level)
    load=$(cut -d' ' -f1 /proc/loadavg)
    /usr/bin/time -f "%e %U %S" -o "$work/time" taskset -c 0,1 "$exe" level check --play "${flag[@]}" \
      >"$work/out" 2>/dev/null || true
    # The report less its timing line: the two paths must print the same.
    sum=$(grep -v 'levels played in' "$work/out" | sha256sum | cut -c1-16)
    read -r wall user sys <"$work/time"
    printf '%-18s run %d: %6.1f s wall, %5.1f s user, %5.1f s system, load %s, report %s\n' \
      "$path" "$i" "$wall" "$user" "$sys" "$load" "$sum"
  done
done
