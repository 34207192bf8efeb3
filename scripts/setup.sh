#!/usr/bin/env bash
# Installs what building, running and testing Morvale need on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake pkg-config binutils
  qt6-base-dev qt6-translations-l10n libgl-dev libx11-dev libpng-dev zlib1g-dev libjpeg-dev
  libgtest-dev libgmock-dev
  ffmpeg mplayer
  fonts-wqy-microhei
  xvfb xauth xdotool xclip x11-utils imagemagick
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
