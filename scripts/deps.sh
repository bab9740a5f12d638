#!/usr/bin/env bash
# Installs the Debian packages the build needs, once; quiet when everything is present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libbullet-dev libglm-dev
  libsdl2-ttf-dev libsdl2-image-dev libwebp-dev libsdl2-mixer-dev libasound2-dev libx11-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  nlohmann-json3-dev libcli11-dev libxml2-dev libcurl4-openssl-dev libasio-dev
  libcpp-httplib-dev libsqlite3-dev
  postgresql libpq-dev
  nats-server libnats-dev
  nginx libnginx-mod-stream openssl
  libgl1-mesa-dri libegl-dev xvfb xauth xdotool x11-apps python3
  libgles-dev desktop-file-utils appstream dpkg-dev help2man file
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" = 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo)
else
  echo "These Debian packages are missing. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
