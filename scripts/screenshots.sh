#!/usr/bin/env bash
# Regenerates the pictures under docs/ with the game's own offscreen renderer; no display needed.
# Levels come from the generated content (build/content): 929 is a CAN level of ten cans and a
# warning stand, 234 a PLATE level of three rows, 56 the first PARASUIT and 66 the first DRUM level
# (`build/lobtoss level dump N` shows a level's kind). Targets that fall in during play are shot once
# the first few have come into sight.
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

shot demo --scene DemoScene --frames 60
shot looks --scene LooksGallery --frames 2
shot level-can --level 929 --frames 30
shot level-plate --level 234 --frames 30
shot level-parasuit --level 56 --frames 900
shot level-drum --level 66 --frames 700
