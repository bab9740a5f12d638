#!/usr/bin/env bash
# `cpack -G DEB` from the build tree makes a package that installs like a desktop game's: unpacked
# into a root of its own (dpkg -x, never into the system), its lobtoss says its version, plays a
# level headless from the package's own content, and brings an older data folder up once.
# Usage: deb-package.sh BUILD-DIR
set -euo pipefail
build=$1
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$t/pkg" >"$t/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$t/cpack.log")"
deb=$(ls "$t"/pkg/lobtoss_*.deb)
data=$(ls "$t"/pkg/lobtoss-data_*_all.deb)
for p in "$deb" "$data"; do
  echo "package: $(basename "$p"), $(du -k "$p" | cut -f1) KiB"
  dpkg-deb --field "$p" Package Version Architecture Depends | sed 's/^/  /'
  dpkg -x "$p" "$t/root"
done
dpkg-deb --field "$deb" Depends | grep -q libsdl2 || fail "the game's package depends on no SDL (dpkg-shlibdeps did not run?)"
dpkg-deb --field "$deb" Depends | grep -q "lobtoss-data (=" || fail "the game's package does not ask for its data"
dpkg-deb --contents "$data" | grep -q "usr/bin" && fail "programs in the data package"
for f in usr/bin/lobtoss usr/share/lobtoss/content/Localization.xml \
  usr/share/applications/org.lobtoss.lobtoss.desktop usr/share/metainfo/org.lobtoss.lobtoss.metainfo.xml \
  usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/lobtoss.png usr/share/icons/hicolor/scalable/apps/lobtoss.svg \
  usr/share/man/man6/lobtoss.6; do
  [ -s "$t/root/$f" ] || fail "the package has no $f"
done
# What the build keeps beside the content is not content.
if find "$t/root/usr/share/lobtoss/content" -name '*.stamp' -o -name CMakeFiles -o -name cmake_install.cmake | grep -q .; then
  fail "build files in the installed content: $(find "$t/root/usr/share/lobtoss/content" -name '*.stamp' | head -3)"
fi
file "$t/root/usr/share/icons/hicolor/48x48/apps/lobtoss.png" | grep -q "48 x 48" || fail "the 48 px icon is not 48 px"

game="$t/root/usr/bin/lobtoss"
version=$("$game" --version)
echo "$version" | sed 's/^/  /'
echo "$version" | grep -qx "Lob Toss [0-9.]*" || fail "--version names no version: $version"
echo "$version" | grep -qx "build .\+" || fail "--version gives no build id: $version"

# A player of an earlier version: the data sat one folder deeper.
home="$t/home"
older="$home/.local/share/lobtoss/LobToss"
mkdir -p "$older"
echo "older-device" >"$older/device-id"
play() { env -u LOBTOSS_CONTENT_DIR -u LOBTOSS_DATA_DIR -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=dummy \
  SDL_AUDIODRIVER=dummy "$game" play --headless; }
play >"$t/play.out" 2>&1 || fail "the headless level: $(tail -5 "$t/play.out")"
grep -q "the bot plays level 1" "$t/play.out" || fail "no level played: $(head -3 "$t/play.out")"
grep -q '"cleared":true' "$t/play.out" || fail "level 1 not cleared: $(tail -3 "$t/play.out")"
[ "$(cat "$home/.local/share/lobtoss/device-id")" = "older-device" ] || fail "the older data folder was not moved up"
[ ! -e "$older" ] || fail "the older data folder is still there: $(ls -A "$older")"
[ -s "$home/.local/share/lobtoss/player.dat" ] || fail "no profile saved in ~/.local/share/lobtoss"

# The levels are the package's: without them there, the build tree's are not taken instead.
mv "$t/root/usr/share/lobtoss/content/Map" "$t/Map"
play >"$t/bare.out" 2>&1 || true
grep -q "the content has no levels" "$t/bare.out" || fail "levels found with the package's own gone: $(head -3 "$t/bare.out")"
echo "installed and played from $(basename "$deb") and $(basename "$data")"
