#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for SECONDS each (60 unless given), one after
# the other; the first finding stops the run and leaves its crash-* input in build-fuzz/fuzz.
# Each target keeps its corpus in build-fuzz/corpus/<Name> between runs and starts from the seeds
# in fuzz/corpus/<Name> (real levels, object lists, save files, workbook, frames, answers).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not \"$seconds\"" >&2; exit 2 ;;
esac

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$(nproc)"
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  mkdir -p "build-fuzz/corpus/$name"
  echo "fuzz.sh: $name for ${seconds}s"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("../../fuzz/corpus/$name")
  # New inputs go into the first folder; the seeds in the tree are only read.
  (cd build-fuzz/fuzz && ./"$name" -max_total_time="$seconds" -print_final_stats=1 "../corpus/$name" "${seeds[@]}")
done
echo "fuzz.sh: every target ran ${seconds}s without a finding"
