#!/usr/bin/env bash
# Starts a private PulseAudio server with a null sink for playback tests and prints the
# value for PULSE_SERVER. The server ends with the shell that started it (see test.sh).
set -euo pipefail
runtime=$(mktemp -d /tmp/zendarc-pulse.XXXXXX)
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime HOME=$runtime pulseaudio --daemonize=yes --exit-idle-time=-1 \
  --disallow-exit -n --use-pid-file=yes \
  --load="module-null-sink sink_name=zendarc_null" \
  --load="module-native-protocol-unix socket=$runtime/native auth-anonymous=1" \
  >/dev/null 2>&1
for _ in $(seq 50); do
  PULSE_SERVER=unix:$runtime/native pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
PULSE_SERVER=unix:$runtime/native pactl set-default-sink zendarc_null >/dev/null 2>&1 || true
echo "unix:$runtime/native"
