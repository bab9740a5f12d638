#!/usr/bin/env bash
# The system ends a game in play with SIGTERM (a phone's background app killed, a desktop logout):
# the game writes its profile and exits with status 0, headless in the middle of a script's wait
# and in a real X window (Xvfb) in the middle of a level.
set -euo pipefail
lobtoss="$1"
t=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$t"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Ends the game `$1` with SIGTERM and waits for it; its status in $status.
terminate() {
  kill -TERM "$1"
  for _ in $(seq 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && fail "still running 30 s after SIGTERM"
  status=0
  wait "$1" || status=$?
}

# Headless: a script fed line by line, ended while a level waits out a long wait.
export LOBTOSS_DATA_DIR="$t/headless" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$LOBTOSS_DATA_DIR"
mkfifo "$t/lines"
"$lobtoss" script - <"$t/lines" >"$t/script.out" 2>"$t/script.err" &
game=$!
pids+=("$game")
exec 3>"$t/lines"
printf 'level 1\nwait 0.3\nprint state\nwait 3600\n' >&3
for _ in $(seq 300); do [ -s "$t/script.out" ] && break; sleep 0.1; done
[ -s "$t/script.out" ] || fail "headless: the script did not reach its level: $(cat "$t/script.err")"
# What the profile file holds now is written again on the way out.
rm -f "$LOBTOSS_DATA_DIR/player.dat"
terminate "$game"
exec 3>&-
[ "$status" = 0 ] || fail "headless: exit status $status after SIGTERM: $(cat "$t/script.err")"
grep -q "ended by the system (SIGTERM); the profile is saved" "$t/script.err" || fail "headless: $(cat "$t/script.err")"
[ -s "$LOBTOSS_DATA_DIR/player.dat" ] || fail "headless: no profile written"
"$lobtoss" profile check "$LOBTOSS_DATA_DIR/player.dat" >/dev/null || fail "headless: the profile written does not read back"
echo "headless: saved and exited cleanly"

# In a window, in the middle of a level.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP window: $tool is missing (scripts/deps.sh installs it)"; exit 0; }
done
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$t/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$t/display" ] && break; sleep 0.1; done
[ -s "$t/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$t/display")" LOBTOSS_DATA_DIR="$t/window"
mkdir -p "$LOBTOSS_DATA_DIR"
unset SDL_AUDIODRIVER SDL_VIDEODRIVER
# Under the sanitizers a clean exit is checked for leaks, and the desktop's D-Bus and GL libraries
# keep blocks of their own to the end: the window's leaks are not the game's to answer for (the
# headless run above is checked whole).
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$lobtoss" play --level 1 >"$t/window.out" 2>"$t/window.err" &
game=$!
pids+=("$game")
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name '^Lob Toss$' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || fail "window: none opened: $(cat "$t/window.err")"
sleep 2
rm -f "$LOBTOSS_DATA_DIR/player.dat"
terminate "$game"
[ "$status" = 0 ] || fail "window: exit status $status after SIGTERM: $(cat "$t/window.err")"
grep -q "ended by the system (SIGTERM); the profile is saved" "$t/window.out" || fail "window: $(cat "$t/window.out")"
[ -s "$LOBTOSS_DATA_DIR/player.dat" ] || fail "window: no profile written"
"$lobtoss" profile check "$LOBTOSS_DATA_DIR/player.dat" >/dev/null || fail "window: the profile written does not read back"
echo "window: saved and exited cleanly"
