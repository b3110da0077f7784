#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its tools need. Safe to run again: it only
# calls apt when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev libcli11-dev libtweeny-dev libstb-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libegl-dev libgl-dev libopengl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libcurl4-openssl-dev ca-certificates libsqlite3-dev sqlite3 libtinygltf-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang-14 libclang-rt-14-dev xvfb xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
