#!/usr/bin/env bash
# Runs the end-to-end journeys against a Zendarc program: the program on a virtual display
# of its own (Xvfb), driven through the accessibility bus (AT-SPI) as a screen reader or a
# user drives it, with its own settings file, recordings folder and virtual CD recorder.
#
#   tests/e2e/run-e2e.sh [--installed] <path-to-zendarc> [journey ...]
#
# Without journeys it runs them all (names: see tests/e2e/journeys.py). By default each
# journey runs a copy of the program in a folder of its own, beside its own zendarc.ini.
# --installed runs the program where it is, for a binary whose folder is not writable; its
# settings file is then $XDG_CONFIG_HOME/zendarc/zendarc.ini, in a folder of the run's own.
# Sound goes to $PULSE_SERVER when set, else to a private null sink started here.
# ZENDARC_E2E_KEEP=1 keeps the run's folder (logs, screenshots of failures); a failed run
# keeps it anyway and says where it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

installed=()
if [ "${1:-}" = "--installed" ]; then
  installed=(--installed)
  shift
fi
if [ $# -lt 1 ]; then
  sed -n '2,15s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
binary=$(realpath "$1")
shift
[ -x "$binary" ] || { echo "not a program: $binary" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zendarc-e2e.XXXXXX")
pids=()
pulse=
finish() {
  local code=$?
  [ -n "$pulse" ] && "$top/scripts/stop-pulse.sh" "$pulse" || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  if [ "$code" -eq 0 ] && [ -z "${ZENDARC_E2E_KEEP:-}" ]; then
    rm -rf "$work"
  else
    echo "The run's folder is kept: $work"
  fi
  exit "$code"
}
trap finish EXIT

# Buses, caches and sockets of this run stay in its folder.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# A display number of its own, away from the low numbers other programs on the machine
# take; a number in use makes Xvfb end at once, and the next one is tried.
display=
for _ in $(seq 20); do
  number=$((200 + RANDOM % 800))
  candidate=:$number
  Xvfb "$candidate" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || break
    # The display's lock file names the server that holds it. A run that drew the same
    # number a moment later gets an answer from the other run's server while its own has
    # not yet given up, and would lose its display when that run ends.
    if [ "$(tr -d ' \n' <"/tmp/.X$number-lock" 2>/dev/null)" = "$xvfb" ] &&
      xdpyinfo -display "$candidate" >/dev/null 2>&1; then
      display=$candidate
      break
    fi
    sleep 0.05
  done
  [ -n "$display" ] && break
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
done
[ -n "$display" ] || { echo "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")" >&2; exit 1; }
pids+=("$xvfb")
export DISPLAY=$display

eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)

if [ -z "${PULSE_SERVER:-}" ]; then
  pulse=$("$top/scripts/start-pulse.sh")
  export PULSE_SERVER=$pulse
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
# Debian's python, which has pyatspi; not whatever python3 comes first on PATH.
/usr/bin/python3 "$here/journeys.py" --binary "$binary" --work "$work" "${installed[@]}" "$@"
