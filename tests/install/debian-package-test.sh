#!/usr/bin/env bash
# The Debian package: cpack makes it from the build, its control fields name the package,
# version, architecture and the libraries dpkg-shlibdeps found, and it holds exactly the
# files of an install under /usr.
#   debian-package-test.sh <build folder> <install tree>
set -euo pipefail
build=$1
tree=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$build/package-test
rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >cpack.log 2>&1) \
  || { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
arch=$(dpkg --print-architecture)
deb=$out/zendarc_1.2.0-1_${arch}.deb
[ -f "$deb" ] || { ls "$out"; echo "FAIL: no $deb"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zendarc ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.2.0-1 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Every library the program loads comes from a package the package depends on.
depends=", $(field Depends),"
binary=$tree/usr/bin/zendarc
cache=$(PATH=$PATH:/usr/sbin:/sbin ldconfig -p)
for library in $(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}'); do
  path=$(awk -v lib="$library" '$1 == lib {print $NF; exit}' <<<"$cache")
  owner=$(dpkg-query --search "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1) || true
  [ -n "$owner" ] || owner=$(dpkg-query --search "$path" | head -1 | cut -d: -f1)
  grep -Fq ", $owner " <<<"$depends" || fail "Depends lacks $owner (for $library): $depends"
done
grep -Fq ", libqt6widgets6 " <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"

listing=$(dpkg-deb --contents "$deb")
contents=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./||' | sort)
installed=$(cd "$tree" && find . -type f | sed 's|^\./||' | sort)
if [ "$contents" != "$installed" ]; then
  fail "the package holds other files than an install"
  diff <(echo "$installed") <(echo "$contents") || true
fi
grep -q '^-rwxr-xr-x root/root .* \./usr/bin/zendarc$' <<<"$listing" \
  || fail "usr/bin/zendarc is not owned by root"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "Package $deb: fields and contents as expected"
rm -rf "$out"
