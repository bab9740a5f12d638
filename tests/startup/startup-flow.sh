#!/usr/bin/env bash
# Two launches of one fresh installation, each from the intro as the window starts: the first
# answers the Korean terms and the consent (locale ko_DE: Korean language, German network), plays
# level 1, turns the music off in the settings and quits; the second goes straight to the game
# with the music still off, and leaves level 2 through the pause dialog's question.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export LOBTOSS_DATA_DIR=$data LOBTOSS_LOCALE=ko_DE SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$exe" script --startup --seed 7 "$here/first-start.txt"
"$exe" script --startup --seed 7 "$here/second-start.txt"
echo "start-up flow: both launches went as expected"
