#!/usr/bin/env bash
# Stops a server that start-pulse.sh started and removes its runtime folder:
# scripts/stop-pulse.sh <value start-pulse.sh printed>
set -uo pipefail
server=${1:-}
socket=${server#unix:}
runtime=$(dirname "$socket")
case $runtime in
/tmp/zendarc-pulse.*) ;;
*) exit 0 ;;
esac
# The server refuses "pactl exit" (it runs with --disallow-exit); --kill ends it by its pid file.
XDG_RUNTIME_DIR=$runtime HOME=$runtime pulseaudio --kill >/dev/null 2>&1 || true
# The server removes its pid file when it has gone; the folder goes after it.
for _ in $(seq 50); do
  [ -e "$runtime/pulse/pid" ] || break
  sleep 0.1
done
rm -rf "$runtime"
