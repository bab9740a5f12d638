#!/usr/bin/env bash
# The build configures the way an Android toolchain file asks (ANDROID, cross-compiling), with
# nothing of the host in what it compiles in: the game as SDL's libmain.so, no desktop-only
# libraries (X11, ALSA), no test suites, no build-tree content path, content found from the
# program. Stands in for the NDK with this machine's compiler; nothing is built.
# Usage: android-configure.sh SOURCE-ROOT
set -euo pipefail
src=$1
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$src" -B "$t" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/tests/app/android-toolchain.cmake" >"$t/log" 2>&1 ||
  fail "configure: $(tail -15 "$t/log")"
ninja=$t/build.ninja
grep -q "libmain.so" "$ninja" || fail "the game is not built as libmain.so"
if grep -Eq "lX11|libX11|asound" "$ninja"; then fail "desktop-only libraries linked: $(grep -Eo '[^ ]*(X11|asound)[^ ]*' "$ninja" | sort -u | head -3)"; fi
if grep -q "LOBTOSS_BUILD_CONTENT_DIR" "$ninja"; then fail "the build tree's content folder is compiled in"; fi
grep -q 'LOBTOSS_CONTENT_FROM_BIN=\\"\.\./share/lobtoss/content\\"' "$ninja" || fail "no content path relative to the program"
if grep -Eq "tools_tests|engine_tests|gtest" "$ninja"; then fail "test suites in a cross build"; fi
if grep -q "lobtoss-server" "$ninja"; then fail "the services server in an Android build"; fi
# Every compiled-in path (a -D...=\"/...\") would be the host's.
if grep -Eo -- '-D[A-Z_]+=\\"/[^ ]*' "$ninja" | sort -u | grep .; then fail "host paths compiled in (above)"; fi
grep -q "No host lobtoss to run" "$t/log" || fail "the build steps that run lobtoss were not left to a host build"
echo "an Android-shaped configure: libmain.so, no host paths, no desktop libraries, no suites"
