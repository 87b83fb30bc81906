#!/usr/bin/env bash
# The Debian package: cpack makes it from the build, its control fields name the package,
# version, architecture and the libraries dpkg-shlibdeps found, it holds exactly the files
# of an install under /usr, and lintian finds no error, no warning and no missing hardening.
#   debian-package-test.sh <build folder> <install tree> <build type>
set -euo pipefail
build=$1
tree=$2
config=${3:-}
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

packaged() { dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/zendarc/$1"; }
[ "$(packaged changelog.Debian.gz | zcat | sed -n 1p)" = \
  "zendarc (1.2.0-1) unstable; urgency=medium" ] || fail "the changelog does not start with 1.2.0-1"
[ "$(packaged copyright | sed -n 1p)" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
  || fail "the copyright file is not in the machine-readable format"

# A release is built with the checked forms of the C library's functions, every program file
# of it (lintian cannot see them when the compiler proved every call safe; the package's
# overrides say so). A build without a type is not optimised and goes without.
case "$config" in
  Release | RelWithDebInfo | MinSizeRel)
    unchecked=$(python3 - "$build/compile_commands.json" <<'PYTHON'
import json, re, sys
for unit in json.load(open(sys.argv[1])):
    if "/src/" not in unit["file"]:
        continue
    fortify = re.findall(r"-[DU]_FORTIFY_SOURCE(?:=\d)?", unit["command"])
    if not fortify or fortify[-1] != "-D_FORTIFY_SOURCE=2" or not re.search(r" -O[1-3s]", unit["command"]):
        print(unit["file"])
PYTHON
    )
    [ -z "$unchecked" ] || fail "built without _FORTIFY_SOURCE=2 and optimisation: $unchecked"
    ;;
esac

if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/install-deps.sh)"
else
  # lintian's remark that it runs as root is no finding about the package.
  report=$(lintian --display-info "$deb" 2>&1 \
    | grep -vx 'running with root privileges is not recommended!' || true)
  [ -z "$report" ] || printf 'lintian:\n%s\n' "$report"
  if grep -Eq '^(E|W): ' <<<"$report"; then fail "lintian reports errors or warnings"; fi
  # Without optimisation _FORTIFY_SOURCE checks nothing, so a package of such a build calls
  # no checked functions; the shipped package is built optimised.
  missed=$(grep -E '^I: [^ ]+ hardening-' <<<"$report" || true)
  case "$config" in
    Release | RelWithDebInfo | MinSizeRel) ;;
    *) missed=$(grep -v ' hardening-no-fortify-functions ' <<<"$missed" || true) ;;
  esac
  [ -z "$missed" ] || fail "lintian misses a hardening"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "Package $deb: fields and contents as expected"
rm -rf "$out"
