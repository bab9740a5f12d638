#!/usr/bin/env bash
# Remakes the replay corpus under tests/replays/: one game cleared by the bot for each target kind
# of the stage levels, and one game of each two-sided mode. Run it after a change that must alter
# how games come out, and commit the corpus with that change.
#   scripts/record-replays.sh [build/lobtoss]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build/lobtoss}
out=$here/tests/replays
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name, then the bot's arguments; the first level of each kind and a seed it clears with.
games=(
  "stage-can-1       --level 1 --seed 1"
  "stage-plate-8     --level 8 --seed 1"
  "stage-panel-16    --level 16 --seed 1"
  "stage-fruits-26   --level 26 --seed 1"
  "stage-rtarget-36  --level 36 --seed 1"
  "stage-htarget-46  --level 46 --seed 1"
  "stage-parasuit-56 --level 56 --seed 7"
  "stage-drum-66     --level 66 --seed 1"
  "two-players       --mode two --seed 3"
  "computer-0        --mode computer --seed 3"
  "computer-4        --mode computer --computer-level 4 --seed 3"
)
rm -f "$out"/*.lobreplay
mkdir -p "$out"
for entry in "${games[@]}"; do
  read -r name args <<<"$entry"
  # shellcheck disable=SC2086
  line=$(LOBTOSS_DATA_DIR="$scratch/$name" "$game" bot --quiet $args --replay-out "$out/$name.lobreplay")
  case $name in
    stage-*) grep -q '"cleared":true' <<<"$line" || { echo "record-replays: $name did not clear: $line" >&2; exit 1; } ;;
  esac
  echo "$name: $line"
done
"$game" replay verify "$out" --jobs 2
