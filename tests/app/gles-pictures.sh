#!/usr/bin/env bash
# Every picture of scripts/screenshots.sh drawn on an OpenGL 3.3 core context and on an ES 3.0
# one: the two must match within a small tolerance. Both runs draw with the same random seed, so
# a desktop run repeats itself pixel for pixel and what is left is the profiles' own difference.
# Usage: gles-pictures.sh LOBTOSS SOURCE-ROOT [MAX MEAN OVER%]
set -euo pipefail
lobtoss=$1
src=$2
# Measured here (llvmpipe): at most 2 apart in a channel, a mean of at most 0.06, no pixel past 8.
max=${3:-4}
mean=${4:-0.1}
over=${5:-0}
build=$(cd "$(dirname "$lobtoss")" && pwd)
lobtoss="$build/$(basename "$lobtoss")"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT

# One run of the pictures in a folder of its own: build/ and scripts/ linked in, docs/ fresh.
run() { # PROFILE [ENV...]
  local dir="$t/$1"
  shift
  mkdir -p "$dir/docs"
  ln -s "$build" "$dir/build"
  ln -s "$src/scripts" "$dir/scripts"
  # A data folder of each run's own: the two run at once, and the parts that set none share it.
  # The sanitizers' leak check is left to the other tests: at the exit of a process that drew
  # with the software renderer's threads its tracer can crash, which says nothing of the pictures.
  (cd "$dir" && env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" LOBTOSS_DATA_DIR="$dir/data" LOBTOSS_SEED=1 LOBTOSS_SHOTS_NO_BUILD=1 LOBTOSS_SHOTS_KEEP_GOING=1 "$@" \
    bash scripts/screenshots.sh >"$dir/log" 2>&1) || echo $? >"$dir/failed"
}
run gl LOBTOSS_GLES=0 &
run es LOBTOSS_GLES=1 &
wait

status=0
grep -h "OpenGL ES" "$t/es/log" | head -1 | sed 's/^[^,]*, [^,]*, /ES run: /' || true
grep -q "OpenGL ES" "$t/es/log" || { echo "FAIL: the ES run never said it drew on OpenGL ES"; status=1; }
# A part that fails the same way on both profiles is no difference between them; said, not hidden.
gl_failed=$(grep -h "^screenshots: .* failed" "$t/gl/log" || true)
es_failed=$(grep -h "^screenshots: .* failed" "$t/es/log" || true)
ended() { [ -e "$t/$1/failed" ] && echo failed || echo ok; }
if [ "$gl_failed" != "$es_failed" ] || [ "$(ended gl)" != "$(ended es)" ]; then
  echo "FAIL: the runs ended differently"
  echo "--- desktop:"; tail -5 "$t/gl/log"
  echo "--- ES:"; tail -5 "$t/es/log"
  status=1
elif [ -n "$gl_failed" ]; then
  echo "note: on both profiles alike: $gl_failed"
fi
[ -e "$t/gl/failed" ] && [ -z "$gl_failed" ] && { echo "FAIL: the pictures did not run"; tail -5 "$t/gl/log"; status=1; }

count=0
for picture in "$t"/gl/docs/*.png "$t"/es/docs/*.png; do
  name=$(basename "$picture")
  [ -e "$t/gl/docs/$name" ] || { echo "FAIL: $name drawn on ES only"; status=1; continue; }
  [ -e "$t/es/docs/$name" ] || { echo "FAIL: $name drawn on the desktop profile only"; status=1; continue; }
  [ "$picture" = "$t/gl/docs/$name" ] || continue
  count=$((count + 1))
  (cd "$t/es/docs" && "$lobtoss" picture-diff "$t/gl/docs/$name" "$name" --threshold 8 --max "$max" --mean "$mean" \
    --over "$over") || { echo "FAIL: $name is past max $max, mean $mean, $over% of pixels"; status=1; }
done
[ "$count" -gt 0 ] || { echo "FAIL: no pictures"; status=1; }
echo "$count pictures compared"
exit "$status"
