#!/usr/bin/env bash
# Builds the open-and-decode fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it: scripts/fuzz.sh [seconds, default 600; 0 only
# builds].
# Seeds are small files of every accepted kind, made with ffmpeg and mpcenc. Not part of
# test.sh; crashes land in build-fuzz/ as crash-* files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
out=$top/build-fuzz

missing=()
for package in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

mkdir -p "$out/seeds" "$out/corpus"
if [ -z "$(ls -A "$out/seeds")" ]; then
  signal="aevalsrc=0.5*sin(2*PI*441*t)|0.8*lt(mod(n\,4410)\,8):s=44100:d=0.3"
  make_seed() { ffmpeg -v error -y -f lavfi -i "$signal" "$@"; }
  make_seed -c:a pcm_s16le "$out/seeds/s16.wav"
  make_seed -c:a pcm_s24le -ac 1 "$out/seeds/s24-mono.wav"
  make_seed -c:a pcm_f32le -rf64 always "$out/seeds/f32-rf64.wav"
  make_seed -c:a libmp3lame -b:a 64k "$out/seeds/cbr.mp3"
  make_seed -c:a mp2 "$out/seeds/layer2.mp2"
  make_seed -c:a mp2 -f mpeg "$out/seeds/program.mpeg"
  make_seed -c:a libvorbis "$out/seeds/vorbis.ogg"
  make_seed -c:a wmav2 "$out/seeds/wma2.wma"
  make_seed -c:a pcm_s16le "$out/seeds/source.wav"
  mpcenc --silent --overwrite "$out/seeds/source.wav" "$out/seeds/sv8.mpc" || true
  rm -f "$out/seeds/source.wav"
fi

flags=$(pkg-config --cflags libavformat libavcodec libswresample libavutil)
libs=$(pkg-config --libs libavformat libavcodec libswresample libavutil)
# shellcheck disable=SC2086
clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$top/src/audio/decode" $flags \
  "$top"/src/audio/decode/*.cpp "$top/fuzz/AudioOpenFuzzer.cpp" \
  $libs -lpthread -o "$out/audio_open_fuzzer"

[ "$seconds" -gt 0 ] || exit 0
cd "$out"
ASAN_OPTIONS=detect_leaks=1 ./audio_open_fuzzer -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=2048 -max_len=200000 -print_final_stats=1 corpus seeds
