#!/usr/bin/env bash
# Regenerates the pictures under docs/ with the game's own offscreen renderer; no display needed.
# Levels come from the generated content (build/content); `build/lobtoss level dump N` shows a
# level's kind. The levels shown:
#   929 CAN: ten cans and a warning stand
#   234 PLATE: three rows
#   305 PANEL: two numbered boards behind a blank screen
#   254 FRUITS: two fruit launchers and a bomb launcher, shot with both fruits and the bomb in the air
#   83 RTARGET: three targets, two of them travelling, one turned away
#   281 HTARGET: a row with one small board
#   56 PARASUIT, 66 DRUM: the first of their kinds, shot once the first few falling targets
#   have come into sight
set -euo pipefail
cd "$(dirname "$0")/.."

# LOBTOSS_SHOTS_NO_BUILD: the build is there already (a test that runs these pictures in a folder
# of its own, with build/ linked in).
if [ -z "${LOBTOSS_SHOTS_NO_BUILD:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build build -j"$(nproc)" --target lobtoss content >/dev/null
fi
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
shot level-panel --level 305 --frames 30
shot level-fruits --level 254 --frames 200
shot level-rtarget --level 83 --frames 30
shot level-htarget --level 281 --frames 30
shot level-parasuit --level 56 --frames 900
shot level-drum --level 66 --frames 700
# The in-game screen and the popups that end a level, at the window's size.
big() { # NAME [lobtoss options...]
  local name=$1
  shift
  build/lobtoss --screenshot "docs/$name.png" --width 540 --height 960 "$@"
}
big hud-stage --level 929 --frames 30
big hud-timed --level 36 --frames 200
big result-clear --level 929 --frames 30 --popup GameoverPopup
big result-fail --level 929 --frames 30 --popup GameoverPopup --lose
big continue --level 36 --frames 200 --popup ContinuePopup
for lang in ko th hi; do
  big "result-clear-$lang" --level 929 --frames 30 --popup GameoverPopup --language "$lang"
done
# Each part of the game adds its own pictures in a file of its own: scripts/shots/<part>.sh, which
# may use `shot`, `big` and `build/lobtoss script` (its `shot FILE.png` lines).
# Each runs in a subshell of its own; LOBTOSS_SHOTS_KEEP_GOING takes the other parts' pictures
# after one fails (the run still fails at the end).
failed=0
for part in scripts/shots/*.sh; do
  [ -e "$part" ] || continue
  set +e
  # shellcheck source=/dev/null
  (set -e; source "$part")
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "screenshots: $part failed" >&2
    [ -n "${LOBTOSS_SHOTS_KEEP_GOING:-}" ] || exit "$status"
    failed=1
  fi
done
exit "$failed"
