#!/usr/bin/env bash
# Every file of an install in its place, and each kind of file accepted by its own checker:
# the menu entry by desktop-file-validate, the metainfo by appstreamcli, the icons as PNGs of
# their size, the manual page by groff.
set -euo pipefail
tree=$1
id=nl.zendarc.Zendarc
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected=(usr/bin/zendarc usr/bin/zendarc-cli
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man1/zendarc.1.gz
  usr/share/man/man1/zendarc-cli.1.gz
  usr/share/doc/zendarc/copyright
  usr/share/doc/zendarc/changelog.Debian.gz
  usr/share/lintian/overrides/zendarc)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=(usr/share/icons/hicolor/${size}x${size}/apps/$id.png)
done
found=$(cd "$tree" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$found" != "$wanted" ]; then
  fail "the install holds other files than expected"
  diff <(echo "$wanted") <(echo "$found") || true
fi

for program in zendarc zendarc-cli; do
  [ -x "$tree/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
"$tree/usr/bin/zendarc-cli" --version | grep -qx 'zendarc-cli (Zendarc) 1\.2\.0' \
  || fail "the installed zendarc-cli does not give its version"
# The window program answers its options before it needs a display.
version=$(env -u QT_QPA_PLATFORM DISPLAY= WAYLAND_DISPLAY= "$tree/usr/bin/zendarc" --version) \
  || fail "the installed zendarc --version failed without a display"
[ "$version" = "Zendarc 1.2.0" ] || fail "the installed zendarc gives its version as '$version'"

desktop=$tree/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = zendarc ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)'"
[ "$(entry Categories)" = "AudioVideo;Audio;Recorder;" ] || fail "Categories are '$(entry Categories)'"
[ "$(entry Name)" = Zendarc ] || fail "Name is '$(entry Name)'"
[ "$(entry Comment)" = "Uitzendingen van de logger terugluisteren, exporteren en op audio-cd schrijven" ] \
  || fail "Comment is '$(entry Comment)'"

metainfo=$tree/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli refused $metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $id.desktop"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo names no screenshot"
grep -q '<release version="1.2.0"' "$metainfo" || fail "the metainfo's release is not 1.2.0"

for size in "${sizes[@]}"; do
  png=$tree/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  shape=$(identify -format '%m %wx%h' "$png" 2>&1) || true
  [ "$shape" = "PNG ${size}x${size}" ] || fail "$png is '$shape'"
done

for program in zendarc zendarc-cli; do
  manual=$tree/usr/share/man/man1/$program.1.gz
  warnings=$(zcat "$manual" | groff -man -ww -z 2>&1) || fail "groff failed on $manual"
  [ -z "$warnings" ] || fail "groff warns about $manual: $warnings"
  title=$(tr 'a-z' 'A-Z' <<<"$program")
  zcat "$manual" | grep -q "^\.TH $title 1 .*\"Zendarc 1\.2\.0\"" || fail "the title line of $manual is wrong"
done

# The window program's manual names every setting of zendarc.ini and every command of the
# command line, both taken from the program itself, so a new one cannot go unmentioned.
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
manual=$(zcat "$tree/usr/share/man/man1/zendarc.1.gz")
places=$(sed -n 's/^const Place [A-Za-z]*{[^"]*"\([^"]*\)"[^"]*"\([^"]*\)".*/\1 \2/p' \
  "$source_tree/src/settings/ZendarcSettings.cpp")
[ -n "$places" ] || fail "no settings found in ZendarcSettings.cpp"
while read -r section key; do
  grep -Fq "[$section]" <<<"$manual" || fail "the manual of zendarc does not name [$section]"
  grep -Fq "$key=" <<<"$manual" || fail "the manual of zendarc does not name $key= of [$section]"
done <<<"$places"
grep -Fq Doorlopend <<<"$manual" || fail "the manual of zendarc does not describe Doorlopend"
commands=$("$tree/usr/bin/zendarc-cli" --help | sed -n 's/^  zendarc-cli \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands in zendarc-cli --help"
for command in $commands; do
  grep -Eq "zendarc-cli $command([^a-z-]|$)" <<<"$manual" \
    || fail "the manual of zendarc does not name zendarc-cli $command"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "All installed files in place and valid"
