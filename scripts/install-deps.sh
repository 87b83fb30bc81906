#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the program and the tests need and
# the machine lacks. Safe to run again; does nothing when everything is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-tidy
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libqt6sql6-sqlite
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libsndfile1-dev libburn-dev libebur128-dev libavfilter-dev espeak-ng
  libgtest-dev libbenchmark-dev
  librsvg2-bin desktop-file-utils appstream groff-base dpkg-dev lintian
  xvfb xauth x11-apps x11-utils xdotool imagemagick fonts-dejavu-core
  pulseaudio pulseaudio-utils
  ffmpeg sox util-linux musepack-tools
  bchunk cdrdao cuetools
  dbus-x11 at-spi2-core python3 python3-gi python3-pyatspi gir1.2-atspi-2.0
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq || true
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
