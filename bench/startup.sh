#!/usr/bin/env bash
# Cold start and peak memory of the whole game, each a whole-process run.
#   bench/startup.sh [RUNS]    (default 10; needs Xvfb for the window: software GL, llvmpipe)
# 1. RUNS launches of the window into a fresh data folder, each stopped at the first frame the
#    main menu takes presses (`--exit-after-first-menu-frame`); medians of the game's own figures
#    and of the whole process's wall time.
# 2. Peak resident memory of one `lobtoss script --startup` (a first start in Germany) that visits
#    the intro, consent, daily gift, main menu, settings, consent popup, quit, ladder, a level, the
#    pause and the result, and draws each (offscreen GL).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
exe=build/lobtoss
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
export SDL_AUDIODRIVER=dummy LOBTOSS_LOCALE=en_US

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1000x1400x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
: >"$work/times"
for i in $(seq "$runs"); do
  rm -rf "$work/data" && mkdir "$work/data"
  start=$(date +%s%N)
  line=$(LOBTOSS_DATA_DIR="$work/data" DISPLAY=$display "$exe" --exit-after-first-menu-frame | grep 'main menu interactive')
  end=$(date +%s%N)
  # "scene ready A ms, first frame shown B ms, main menu interactive C ms ... so D ms of start-up work"
  echo "$line" | sed -E 's/.*ready ([0-9]+) ms.*shown ([0-9]+) ms.*interactive ([0-9]+) ms.*so ([0-9]+) ms.*/\1 \2 \3 \4/' |
    awk -v wall=$(((end - start) / 1000000)) '{print $0, wall}' >>"$work/times"
done
for col in 1 2 3 4 5; do
  m=$(awk -v c=$col '{print $c}' "$work/times" | median)
  case $col in
  1) echo "intro scene built:          $m ms after launch (median of $runs)" ;;
  2) echo "intro's first frame shown:  $m ms" ;;
  3) echo "main menu interactive:      $m ms (3000 ms of it the logo's hold)" ;;
  4) echo "start-up work (menu - logo): $m ms" ;;
  5) echo "whole process (to exit):    $m ms" ;;
  esac
done

rm -rf "$work/data" && mkdir "$work/data"
cat >"$work/visit.txt" <<'LINES'
shot VISIT/intro.png
until scene GdprScene 5
shot VISIT/consent.png
press BtnAgree
until scene GameScene 5
shot VISIT/attendance.png
key back
shot VISIT/main.png
press BtnSetting
wait 0.4
shot VISIT/settings.png
press BtnGdpr
shot VISIT/gdpr.png
key back
wait 0.4
key back
wait 0.4
key back
shot VISIT/quit.png
press BtnCancel
press BtnStage
shot VISIT/ladder.png
press Level1
key back
throw
wait 1
key back
shot VISIT/pause.png
press BtnContinue
play
until popup GameoverPopup 5
shot VISIT/result.png
press BtnMain
wait 0.5
shot VISIT/main-again.png
LINES
sed -i "s#VISIT#$work#" "$work/visit.txt"
LOBTOSS_LOCALE=de_DE LOBTOSS_DATA_DIR="$work/data" /usr/bin/time -v "$exe" script --startup "$work/visit.txt" 2>"$work/time.txt" >/dev/null
echo "peak memory, every screen visited and drawn: $(awk '/Maximum resident/ {printf "%.0f MB", $6 / 1024}' "$work/time.txt")"
