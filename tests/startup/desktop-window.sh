#!/usr/bin/env bash
# The game in a real X window with no window manager (Xvfb): one quiet line about sound when the
# machine has no sound device, and F11 / --fullscreen showing the whole 9:16 picture with bars.
set -euo pipefail
lobtoss="$1"
for tool in Xvfb xdotool xwd xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh installs it)"; exit 0; }
done
t=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$t"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$t/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$t/display" ] && break; sleep 0.1; done
[ -s "$t/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$t/display")"
export HOME="$t/home" XDG_DATA_HOME="$t/home/data"
mkdir -p "$HOME"
unset SDL_AUDIODRIVER SDL_VIDEODRIVER

# Where the game's window is and how big, as the X server has it: "WIDTHxHEIGHT+X+Y".
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'; }
start() { # start NAME ARGS...: the game, its window id in $win once it has drawn a while
  local name="$1"; shift
  "$lobtoss" play --level 1 "$@" >"$t/$name.out" 2>"$t/$name.err" &
  game=$!
  pids+=("$game")
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --name '^Lob Toss$' 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || fail "$name: no window: $(cat "$t/$name.err")"
  sleep 3
}
stop() { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; }
# Checks a picture of the window: the game's 9:16 view whole in the middle, black bars beside it.
picture() { # picture NAME WIDTH HEIGHT
  xwd -silent -id "$win" >"$t/$1.xwd"
  python3 - "$t/$1.xwd" "$2" "$3" "$1" <<'PY'
import struct, sys
path, want_w, want_h, name = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
d = open(path, 'rb').read()
h = struct.unpack('>25I', d[:100])
size, w, hgt, order, bpp, bpl, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
if (w, hgt) != (want_w, want_h):
    sys.exit(f"{name}: the window's picture is {w}x{hgt}, not {want_w}x{want_h}")
off, n = size + ncolors * 12, bpp // 8
def px(x, y):
    p = d[off + y * bpl + x * n: off + y * bpl + x * n + 3]
    return p[0] + p[1] + p[2]
view_w = min(w, (hgt * 9 + 8) // 16)
left = (w - view_w) // 2
def lit(x):  # share of rows with something drawn in column x
    return sum(px(x, y) > 30 for y in range(0, hgt, 4)) / len(range(0, hgt, 4))
bars = [x for x in range(0, left - 2, 7)] + [x for x in range(left + view_w + 2, w, 7)]
if any(lit(x) > 0 for x in bars):
    sys.exit(f"{name}: something is drawn in the bars beside the {view_w}-wide view")
for x in (left + 3, left + view_w // 2, left + view_w - 4):
    if lit(x) < 0.8:
        sys.exit(f"{name}: column {x} of the view is mostly empty ({lit(x):.2f} lit): the picture is cut")
print(f"{name}: {w}x{hgt}, the view whole at x {left}..{left + view_w}")
PY
}

# Windowed, with whatever sound the machine has.
start windowed
[ "$(geometry "$win")" = "540x960+370+32" ] || echo "note: windowed at $(geometry "$win")"
picture windowed 540 960 || fail "the window's picture"
xdotool key --window "$win" F11
sleep 2
[ "$(geometry "$win")" = "1280x1024+0+0" ] || fail "after F11 the window is $(geometry "$win"), not the whole screen"
picture after-F11 1280 1024 || fail "after F11"
xdotool key --window "$win" F11
sleep 2
picture back-from-F11 540 960 || fail "after F11 twice"
stop
if grep -q '^ALSA lib' "$t/windowed.err"; then fail "the sound library's own complaints reach the terminal:
$(cat "$t/windowed.err")"; fi
sound_lines=$(grep -ci 'sound' "$t/windowed.err" || true)
[ "$sound_lines" -le 1 ] || fail "more than one line about sound: $(cat "$t/windowed.err")"

start fullscreen --fullscreen
[ "$(geometry "$win")" = "1280x1024+0+0" ] || fail "--fullscreen opens at $(geometry "$win"), not the whole screen"
picture fullscreen 1280 1024 || fail "--fullscreen"
stop

# The phone's profile in the window: an ES 3.0 context through EGL, the same whole picture.
start gles --gles
grep -q "OpenGL ES 3" "$t/gles.out" || fail "--gles drew on no ES context: $(cat "$t/gles.out" "$t/gles.err")"
picture gles 540 960 || fail "--gles"
stop
echo "the window: quiet about missing sound, whole in and out of full screen and on OpenGL ES"
