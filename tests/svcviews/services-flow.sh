#!/usr/bin/env bash
# Two launches of one fresh installation, each from the intro as the window starts, with the
# local game services, house adverts and promotion document.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export LOBTOSS_DATA_DIR=$data LOBTOSS_LOCALE=en_US SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$exe" script --startup --seed 7 "$here/first-start.txt"
"$exe" script --startup --seed 7 "$here/second-start.txt"
echo "services flow: both launches went as expected"
