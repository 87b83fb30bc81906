#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them: scripts/fuzz.sh [seconds, default 600; 0 only
# builds]. The open-and-decode target runs that long, the file-name target a tenth of it.
# The decoder's seeds are small files of every accepted kind, made with ffmpeg and mpcenc;
# the names' seeds are in fuzz/name-seeds/. Not part of test.sh; crashes land in build-fuzz/
# as crash-* files.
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

mkdir -p "$out/seeds" "$out/corpus" "$out/name-corpus"
signal="aevalsrc=0.5*sin(2*PI*441*t)|0.8*lt(mod(n\,4410)\,8):s=44100:d=0.3"
# Each seed is made when it is missing, so a seed folder from an earlier run gets new ones.
make_seed() {
  local file=$out/seeds/$1
  shift
  [ -e "$file" ] || ffmpeg -v error -y -f lavfi -i "$signal" "$@" "$file"
}
# Little-endian 32- and 64-bit values, written into a file at an offset.
put32() { printf "$(printf '\\x%02x' $(( $3 & 255 )) $(( ($3 >> 8) & 255 )) \
  $(( ($3 >> 16) & 255 )) $(( ($3 >> 24) & 255 )))" \
  | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
put64() { put32 "$1" "$2" $(( $3 & 0xFFFFFFFF )); put32 "$1" $(( $2 + 4 )) $(( $3 >> 32 )); }

make_seed s16.wav -c:a pcm_s16le
make_seed s24-mono.wav -c:a pcm_s24le -ac 1
make_seed f32-rf64.wav -c:a pcm_f32le -rf64 always
make_seed cbr.mp3 -c:a libmp3lame -b:a 64k
make_seed layer2.mp2 -c:a mp2
make_seed program.mpeg -c:a mp2 -f mpeg
make_seed vorbis.ogg -c:a libvorbis
make_seed wma2.wma -c:a wmav2
if [ ! -e "$out/seeds/sv8.mpc" ]; then
  make_seed source.wav -c:a pcm_s16le
  mpcenc --silent --overwrite "$out/seeds/source.wav" "$out/seeds/sv8.mpc" || true
  rm -f "$out/seeds/source.wav"
fi
# More channels than FFmpeg's frame has data pointers (planar Vorbis, ten channels).
if [ ! -e "$out/seeds/ten-channels.ogg" ]; then
  ffmpeg -v error -y -f lavfi -i "aevalsrc=0.5*sin(2*PI*441*t)|0.1|0.1|0.1|0.1|0.1|0.1|0.1|0.1|0.2:s=44100:d=0.3" \
    -c:a libvorbis "$out/seeds/ten-channels.ogg"
fi
# A data size far smaller than the file, the samples followed by digital silence.
if [ ! -e "$out/seeds/short-size.wav" ]; then
  make_seed short-size.wav.tmp -c:a pcm_s16le -bitexact -f wav
  mv "$out/seeds/short-size.wav.tmp" "$out/seeds/short-size.wav"
  head -c 65536 /dev/zero >> "$out/seeds/short-size.wav"
  put32 "$out/seeds/short-size.wav" 4 $(( 36 + 4096 ))
  put32 "$out/seeds/short-size.wav" 40 4096
fi
# Sizes as they look once they wrapped: an RF64 whose 64-bit data size claims 4 GiB more
# than the file holds, and a plain RIFF whose 32-bit sizes hold only a remainder.
if [ ! -e "$out/seeds/wrapped-size-rf64.wav" ]; then
  make_seed wrapped-size-rf64.wav.tmp -c:a pcm_s16le -bitexact -rf64 always -f wav
  mv "$out/seeds/wrapped-size-rf64.wav.tmp" "$out/seeds/wrapped-size-rf64.wav"
  put64 "$out/seeds/wrapped-size-rf64.wav" 28 $(( 52920 + (1 << 32) ))
fi
if [ ! -e "$out/seeds/wrapped-size.wav" ]; then
  make_seed wrapped-size.wav.tmp -c:a pcm_s16le -bitexact -f wav
  mv "$out/seeds/wrapped-size.wav.tmp" "$out/seeds/wrapped-size.wav"
  put32 "$out/seeds/wrapped-size.wav" 4 $(( 36 + 1000 ))
  put32 "$out/seeds/wrapped-size.wav" 40 1000
fi

# The targets are built by CMake, with the same warnings as the rest of the program, as errors.
cmake -S "$top" -B "$out" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-g -O1" -DZENDARC_BUILD_FUZZ=ON -DZENDARC_WERROR=ON \
  -DZENDARC_BUILD_TESTS=OFF -DZENDARC_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" --target audio_open_fuzzer recording_name_fuzzer --parallel "$(nproc)"

[ "$seconds" -gt 0 ] || exit 0
cd "$out"
ASAN_OPTIONS=detect_leaks=1 ./audio_open_fuzzer -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=2048 -max_len=200000 -print_final_stats=1 corpus seeds
ASAN_OPTIONS=detect_leaks=1 ./recording_name_fuzzer -max_total_time=$(( (seconds + 9) / 10 )) \
  -max_len=4096 -print_final_stats=1 name-corpus "$top/fuzz/name-seeds"
