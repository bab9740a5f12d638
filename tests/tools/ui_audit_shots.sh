#!/usr/bin/env bash
# The audit's pictures: one readable PNG per view it opened, named for its window, language and view.
set -euo pipefail
lobtoss=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$lobtoss" ui-audit --language th --shots "$dir" 2>"$dir/log" >/dev/null
views=$(sed -n 's/.*: \([0-9]*\) views,.*/\1/p' "$dir/log")
pictures=$(find "$dir" -name '*.png' | wc -l)
[ "$pictures" -eq "$views" ] || { echo "$views views but $pictures pictures"; exit 1; }
for f in "$dir/540x960-th-challenge-result.png" "$dir/1200x700-th-menu.png"; do
  [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "$f is not a PNG"; exit 1; }
done
echo "ok: $pictures pictures"
