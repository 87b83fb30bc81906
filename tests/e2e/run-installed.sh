#!/usr/bin/env bash
# Runs the end-to-end journeys against an installed program as a station runs it: a copy of
# the install tree that its user cannot write (as root, the user "nobody" runs the journeys),
# so the settings come from $XDG_CONFIG_HOME/zendarc/zendarc.ini.
#
#   tests/e2e/run-installed.sh <tree holding usr/bin/zendarc> [journey ...]
#
# The journeys and their helpers are copied beside the tree, so an unprivileged user needs no
# access to the source folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
tree=$(realpath "$1")
shift

work=$(mktemp -d "${TMPDIR:-/tmp}/zendarc-e2e-installed.XXXXXX")
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

cp -a "$tree" "$work/tree"
rm -f "$work/tree/usr/bin/zendarc.ini"
chmod -R a-w "$work/tree"
mkdir -p "$work/source/tests/e2e" "$work/source/scripts"
cp "$here"/run-e2e.sh "$here"/*.py "$work/source/tests/e2e/"
# The demo maker too: a journey searches hours of the demo.
cp "$top/scripts/start-pulse.sh" "$top/scripts/stop-pulse.sh" "$top/scripts/make-demo.sh" \
  "$work/source/scripts/"
chmod -R a+rX "$work/source"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# The user's own sound server: a root one's socket is not open to other users.
status=0
env -u PULSE_SERVER TMPDIR=/tmp "${as_user[@]}" \
  "$work/source/tests/e2e/run-e2e.sh" --installed "$work/tree/usr/bin/zendarc" "$@" || status=$?
[ ! -e "$work/tree/usr/bin/zendarc.ini" ] || { echo "FAIL: a settings file appeared beside the installed program"; status=1; }
exit "$status"
