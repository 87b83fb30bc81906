#!/usr/bin/env bash
# The installed program as a station runs it: an ordinary user (as root, the user "nobody"),
# a copy of the installed tree, and a virtual display on which the test answers the first
# start's questions with the keyboard. With a read-only program folder the settings go to
# $XDG_CONFIG_HOME/zendarc/zendarc.ini and are read from there at the next start; with a
# writable one they stay beside the program. Each run ends with a signal, as when the
# session ends: the program must leave with status 0 and a whole settings file or none.
# The installed command line finds the same settings file.
#   installed-program-test.sh <tree holding usr/bin/zendarc and usr/bin/zendarc-cli>
set -euo pipefail
tree=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d /tmp/zendarc-installed-XXXXXX)
chmod 755 "$work"
xvfb=
app=
cleanup() {
  if [ -n "$app" ]; then kill -KILL "$app" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# A read-only and a writable copy of the tree; the user's home and a recordings folder.
cp -a "$tree" "$work/readonly"
chmod -R a-w "$work/readonly"
cp -a "$tree" "$work/writable"
chmod 777 "$work/writable/usr/bin"
mkdir -m 777 "$work/home"
mkdir -m 755 "$work/opnames"
config=$work/home/config

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")

start() {
  # A shell's background job starts with SIGINT ignored, which the program keeps; a
  # terminal's foreground program does not, and that is the case tested here.
  env --default-signal=INT -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
    XDG_CONFIG_HOME="$config" XDG_CACHE_HOME="$work/home/cache" \
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "${as_user[@]}" "$1/usr/bin/zendarc" >>"$work/program.log" 2>&1 &
  app=$!
}

# Waits up to 60 seconds for a visible window of that exact title (and width, if given).
window() {
  local title=$1 width=${2:-} id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
      if [ -z "$width" ] || xdotool getwindowgeometry --shell "$id" | grep -qx "WIDTH=$width"; then
        echo "$id"
        return 0
      fi
    done
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Waits up to 10 seconds for the window to have the keyboard focus, so no key goes astray.
focused() {
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Sends the signal and waits up to 30 seconds; leaves the exit status in $status.
stop() {
  kill "-$1" "$app" 2>/dev/null || true
  for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  status=0
  if kill -0 "$app" 2>/dev/null; then
    kill -KILL "$app"
    wait "$app" 2>/dev/null || true
    status=timeout
  else
    wait "$app" 2>/dev/null || status=$?
  fi
  app=
}

# Answers the first start: the notice, then the folder dialog with the recordings folder.
answer_first_start() {
  local id
  id=$(window Mededeling) && focused "$id" \
    || { fail "$1: no notice 'Mededeling' with the focus at the first start"; return 1; }
  xdotool key Return
  id=$(window "Locatie van de geluidsbestanden") && focused "$id" \
    || { fail "$1: no folder dialog with the focus after the notice"; return 1; }
  # Typed straight in: the box selects its single blank when it gets the focus.
  xdotool type --delay 5 "$work/opnames"
  # The keys reach the program through its display connection, the signal through a pipe:
  # give the program time to take the keys in before the signal comes.
  sleep 1
}

settings_written="$(printf '[Files]\nRecPath=%s' "$work/opnames")"

# 1. Read-only program folder, first start: the folder typed and the session ends.
start "$work/readonly"
if answer_first_start "read-only folder"; then
  stop TERM
  [ "$status" = 0 ] || fail "read-only folder: exit status $status after SIGTERM"
  [ "$(cat "$config/zendarc/zendarc.ini" 2>/dev/null)" = "$settings_written" ] \
    || fail "read-only folder: $config/zendarc/zendarc.ini holds '$(cat "$config/zendarc/zendarc.ini" 2>/dev/null)'"
  [ ! -e "$work/readonly/usr/bin/zendarc.ini" ] || fail "read-only folder: a file appeared beside the program"
else
  stop KILL
fi

# 2. The next start reads that file: the main window opens without a question.
if [ -f "$config/zendarc/zendarc.ini" ]; then
  before=$(md5sum <"$config/zendarc/zendarc.ini")
  start "$work/readonly"
  if window Zendarc 647 >/dev/null; then
    [ -z "$(xdotool search --onlyvisible --name '^Mededeling$' 2>/dev/null)" ] \
      || fail "second start: the notice was shown although the settings name an existing folder"
    stop TERM
    [ "$status" = 0 ] || fail "second start: exit status $status after SIGTERM"
    [ "$(md5sum <"$config/zendarc/zendarc.ini")" = "$before" ] || fail "second start: the settings file changed"
  else
    fail "second start: the main window did not open"
    stop KILL
  fi
fi

# The installed command line reads the same settings file: with it the recordings folder is
# known (the empty folder has no recordings: exit 4), without it it is not set (exit 6).
cli() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$1" \
    ASAN_OPTIONS=detect_leaks=0 "${as_user[@]}" "$work/readonly/usr/bin/zendarc-cli" timeline 17-12-2026 \
    >/dev/null 2>>"$work/program.log"
}
code=0; cli "$config" || code=$?
[ "$code" = 4 ] || fail "zendarc-cli with the settings under XDG: exit status $code, not 4"
code=0; cli "$work/home/elsewhere" || code=$?
[ "$code" = 6 ] || fail "zendarc-cli without settings: exit status $code, not 6"

# 3. Writable program folder, first start: the settings stay beside the program.
rm -rf "$config"
start "$work/writable"
if answer_first_start "writable folder"; then
  stop TERM
  [ "$status" = 0 ] || fail "writable folder: exit status $status after SIGTERM"
  [ "$(cat "$work/writable/usr/bin/zendarc.ini" 2>/dev/null)" = "$settings_written" ] \
    || fail "writable folder: no settings beside the program"
  [ ! -e "$config" ] || fail "writable folder: the configuration folder was made"
else
  stop KILL
fi

# 4. The other session signals while the first start's notice waits: status 0, nothing written.
for signal in INT HUP; do
  rm -rf "$config"
  start "$work/readonly"
  if window Mededeling >/dev/null; then
    stop "$signal"
    [ "$status" = 0 ] || fail "SIG$signal at the notice: exit status $status"
    [ ! -e "$config" ] || fail "SIG$signal at the notice: something was written under $config"
  else
    fail "SIG$signal: no notice at the first start"
    stop KILL
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "--- program output"
  cat "$work/program.log"
  echo "$failures failed"
  exit 1
fi
echo "The installed program keeps its settings where it may and ends cleanly on signals"
