#!/usr/bin/env bash
# Regenerates the pictures under docs/ with the game's own offscreen renderer; no display needed.
# Pictures of levels need the level loader; until it exists `--level` only says so and shows the
# demo scene, so the list below holds just the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build build -j"$(nproc)" --target lobtoss content >/dev/null
mkdir -p docs

shot() { # NAME [lobtoss options...]
  local name=$1
  shift
  build/lobtoss --screenshot "docs/$name.png" --width 360 --height 640 "$@"
}

shot demo --frames 60
shot looks --scene LooksGallery --frames 2
# Once levels load:
# shot level-can --level 1 --frames 60
# shot level-plate --level 12 --frames 60
