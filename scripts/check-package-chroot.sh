#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 system and runs the installed program
# there: a minimal chroot made by debootstrap (once, kept in <folder>/root), copied fresh
# for each check. apt-get must pull every dependency from Debian's mirror; then the program
# runs as an ordinary user as the installed-program test runs it. Run as root, by hand; it
# takes about two minutes and needs the mirror, so CI does not run it.
#   scripts/check-package-chroot.sh <zendarc_*.deb> [folder, default build-chroot]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")
base=$(realpath -m "${2:-$top/build-chroot}")
mirror=${MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "Run as root: debootstrap and chroot need it."; exit 1; }

if [ ! -x "$base/root/usr/bin/apt-get" ]; then
  echo "Making a minimal Debian 12 in $base/root"
  rm -rf "$base/root"
  mkdir -p "$base"
  debootstrap --variant=minbase bookworm "$base/root" "$mirror" >"$base/debootstrap.log"
fi

system=$base/test
cleanup() {
  umount "$system/proc" 2>/dev/null || true
}
trap cleanup EXIT
rm -rf "$system"
cp -a "$base/root" "$system"
mount -t proc proc "$system/proc"
cp "$deb" "$system/tmp/"
cp "$top/tests/install/installed-program-test.sh" "$system/tmp/"

in_system() { chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  DEBIAN_FRONTEND=noninteractive /bin/bash -euo pipefail -c "$1"; }

echo "Installing $(basename "$deb") with apt-get"
in_system "apt-get update -qq && apt-get install -y -q /tmp/$(basename "$deb") >/tmp/apt.log 2>&1 \
  || { tail -20 /tmp/apt.log; exit 1; }; grep -c '^Setting up' /tmp/apt.log | sed 's/$/ packages set up/'"
in_system "missing=\$(ldd /usr/bin/zendarc | grep 'not found' || true); \
  [ -z \"\$missing\" ] || { echo \"Libraries not found: \$missing\"; exit 1; }; echo 'Every library found'"

# The package's own files as a tree, for the test that runs the installed program; the
# display and the keyboard come from packages of the test's own.
in_system "apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/tmp/apt-test.log 2>&1 \
  || { tail -20 /tmp/apt-test.log; exit 1; }
  mkdir -p /tmp/tree
  dpkg -L zendarc | while read -r path; do [ -f \"\$path\" ] && cp --parents -a \"\$path\" /tmp/tree; done
  bash /tmp/installed-program-test.sh /tmp/tree"
echo "The package installs and runs on a clean Debian 12"
