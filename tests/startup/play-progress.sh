#!/usr/bin/env bash
# ./play speaks while it builds and is quiet when there is nothing to build. The script runs from a
# copy of itself whose build tool is a stand-in: a fresh tree with steps to run, then a built one.
set -euo pipefail
play="$1"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
mkdir -p "$t/game/scripts" "$t/bin"
cp "$play" "$t/game/play"
printf '#!/bin/sh\nexit 0\n' >"$t/game/scripts/deps.sh"
cat >"$t/bin/cmake" <<'TOOL'
#!/bin/sh
# Configuring makes the tree; a build runs its steps, or says as ninja does that there are none.
case "$*" in
  --preset*) mkdir -p build && touch build/CMakeCache.txt ;;
  --build*) echo "[0/2] Re-checking globbed directories..."
            if [ -f build/built ]; then echo "ninja: no work to do."
            else echo "[1/2] Building CXX object a.o"; echo "[2/2] Linking CXX executable lobtoss"; fi
            printf '#!/bin/sh\necho game started "$@"\n' >build/lobtoss; chmod +x build/lobtoss; touch build/built ;;
esac
TOOL
chmod +x "$t/bin" "$t/bin/cmake" "$t/game/scripts/deps.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$t/game"
PATH="$t/bin:$PATH" ./play --level 3 >"$t/out1" 2>"$t/err1" || fail "first start failed: $(cat "$t/err1")"
grep -q "setting up the build" "$t/err1" || fail "a fresh tree says nothing about its set-up: $(cat "$t/err1")"
grep -q '^\[1/2\] Building' "$t/err1" && grep -q '^\[2/2\] Linking' "$t/err1" || fail "the build's steps are not shown: $(cat "$t/err1")"
grep -qx "game started --level 3" "$t/out1" || fail "the game did not start with its arguments: $(cat "$t/out1")"
grep -q Building "$t/out1" && fail "build progress mixed into the game's own output"

PATH="$t/bin:$PATH" ./play >"$t/out2" 2>"$t/err2" || fail "second start failed"
[ ! -s "$t/err2" ] || fail "a built tree is not quiet: $(cat "$t/err2")"
# A failing build stops the start.
rm build/built
printf '#!/bin/sh\ncase "$*" in --build*) echo "[1/1] Building CXX object a.o"; echo "error: no"; exit 1;; esac\n' >"$t/bin/cmake"
if PATH="$t/bin:$PATH" ./play >"$t/out3" 2>"$t/err3"; then fail "a failed build still started the game"; fi
grep -q "error: no" "$t/err3" || fail "the build's error is not shown"
grep -qx "game started" "$t/out2" || fail "the game did not start the second time"
echo "play shows its build and starts quietly once built"
