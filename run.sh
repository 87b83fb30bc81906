#!/usr/bin/env bash
# Installs what is missing, builds and starts Zendarc. Without a settings file beside the
# program it first makes a demo recordings folder and a settings file pointing at it.
# Without a display it starts the program on a virtual display, saves a screenshot of the
# main window and prints its path.
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
./scripts/install-deps.sh
./scripts/build.sh build -DZENDARC_BUILD_TESTS=OFF -DZENDARC_BUILD_BENCH=OFF

bin=$top/build/bin
ini=$bin/zendarc.ini
if [ ! -f "$ini" ]; then
  demo=$top/demo
  echo "No settings file yet: making demo recordings in $demo"
  ./scripts/make-demo.sh "$demo"
  # The recorder of the demo keeps its files two weeks, so the archive marks and the loaded
  # recording say until when; the proofs name the demo's station.
  printf '[Files]\nRecPath=%s\n\n[CDWriter]\nImageFolder=%s\n\n[Archive]\nRetentionDays=14\n\n[Station]\nName=Radio Oost\n' \
    "$demo/opnames" "$demo/cd-image" > "$ini"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/zendarc"
fi

echo "No display found: starting Zendarc on a virtual display (Xvfb)."
shot=$top/build/zendarc-screenshot.png
display=:$(( 90 + RANDOM % 100 ))
app=
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display QT_QPA_PLATFORM=xcb "$bin/zendarc" &
app=$!
# The main window is the program's 647-pixel-wide window; the splash carries the same name.
window=
for _ in $(seq 100); do
  window=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk '/"Zendarc": \("zendarc"/ && / 647x/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
sleep 2
if [ -n "$window" ]; then
  # Show yesterday, whose demo hours have every archive mark, and look up its whole hour
  # 6 - 7 uur. The calendar stands on today; its grid of 7 columns (Monday first) starts
  # with the week of the 1st, or the week before when the 1st is a Monday, so yesterday is
  # the cell before today's. Cell and panel centres in window pixels, below the menu bar.
  first=$(( $(date -d "$(date +%Y-%m-01)" +%u) - 1 ))
  [ "$first" -lt 1 ] && first=$(( first + 7 ))
  cell=$(( first + $(date +%-d) - 2 ))
  DISPLAY=$display xdotool mousemove --window "$window" $(( 27 + 35 * (cell % 7) )) \
    $(( 92 + 27 * (cell / 7) )) click 1 2>/dev/null || true
  sleep 1
  DISPLAY=$display xdotool mousemove --window "$window" 299 92 click 1 2>/dev/null || true
  sleep 3
  DISPLAY=$display import -window "$window" "$shot"
else
  DISPLAY=$display import -window root "$shot"
fi
echo "Screenshot of the main window: $shot"
