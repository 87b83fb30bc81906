#!/bin/sh
# Times the command line where a user waits on it: `zendarc-cli export` of a 60-minute MP3
# hour and `zendarc-cli cd-image` of 74 minutes (that hour and 14 minutes of the next), each
# against `ffmpeg -threads 1` decoding the same audio in the same run, with the peak memory
# of the command (its maximum resident set, from /usr/bin/time). Every figure is the median
# of the rounds with the lowest and highest beside it: the machine may be shared.
# Run it under `taskset -c 0,1` for the two-core figures; everything it starts inherits that.
# Usage: cli_speed.sh ZENDARC_CLI [work folder [rounds]]  (a given work folder keeps its
# recordings for the next run; default 5 rounds)
set -eu

cli=$(readlink -f "$1")
work=${2:-$(mktemp -d)}
rounds=${3:-5}
mkdir -p "$work/opnames" "$work/run"
work=$(readlink -f "$work")

make_mp3() { # file seconds pitch
    [ -f "$1" ] && return 0
    ffmpeg -v error -y -f lavfi -i "anoisesrc=color=pink:amplitude=0.2:sample_rate=44100:duration=$2" \
        -f lavfi -i "sine=frequency=$3:sample_rate=44100:duration=$2" \
        -filter_complex "[0:a][1:a]amix=inputs=2,aformat=channel_layouts=stereo" \
        -c:a libmp3lame -b:a 128k "$1.part.mp3"
    mv "$1.part.mp3" "$1"
}
make_mp3 "$work/opnames/0403202608.mp3" 3600 330
make_mp3 "$work/opnames/0403202609.mp3" 840 440

cp "$cli" "$work/run/zendarc-cli"
printf '[Files]\nRecPath=%s\n' "$work/opnames" > "$work/run/zendarc.ini"
export TZ=Europe/Amsterdam XDG_CACHE_HOME="$work/cache"

# Seconds and peak kilobytes of one command, as "seconds kilobytes".
timed() {
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" ||
        { cat "$work/stderr.txt" >&2; exit 1; }
    cat "$work/time.txt"
}

# "median low high" of the numbers on standard input.
spread() {
    sort -g | awk '{ v[NR] = $1 } END { printf "%.3f %.3f %.3f", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

reference_export() {
    timed ffmpeg -threads 1 -v error -i "$work/opnames/0403202608.mp3" -f null -
}
reference_image() {
    # Both files decoded side by side would not be the one-thread reference: one after another.
    a=$(timed ffmpeg -threads 1 -v error -i "$work/opnames/0403202608.mp3" -f null - | cut -d' ' -f1)
    b=$(timed ffmpeg -threads 1 -v error -i "$work/opnames/0403202609.mp3" -f null - | cut -d' ' -f1)
    echo "$a $b" | awk '{ printf "%.3f 0\n", $1 + $2 }'
}
export_hour() {
    rm -f "$work/clip.wav"
    timed "$work/run/zendarc-cli" export --from "04-03-2026 08:00" --to "04-03-2026 09:00" \
        -o "$work/clip.wav"
}
image_74() {
    rm -rf "$work/image"
    mkdir -p "$work/image"
    timed "$work/run/zendarc-cli" cd-image --from "04-03-2026 08:00" --to "04-03-2026 09:14" \
        --out "$work/image"
}

row() { # name subject reference
    : > "$work/ratios"
    : > "$work/seconds"
    : > "$work/memory"
    : > "$work/references"
    i=0
    while [ "$i" -lt "$rounds" ]; do
        ref=$($3 | cut -d' ' -f1)
        got=$($2)
        echo "$ref" >> "$work/references"
        echo "$got" | cut -d' ' -f1 >> "$work/seconds"
        echo "$got" | cut -d' ' -f2 >> "$work/memory"
        echo "$got $ref" | awk '{ printf "%.4f\n", $1 / $3 }' >> "$work/ratios"
        i=$((i + 1))
    done
    printf '%s on %s cores: %s s (median, low, high), ffmpeg -threads 1 %s s, ratio %s, peak %s MB\n' \
        "$1" "$(nproc)" "$(spread < "$work/seconds")" "$(spread < "$work/references")" \
        "$(spread < "$work/ratios")" \
        "$(awk '{ print $1 / 1024 }' "$work/memory" | spread)"
}

row "export 60 min MP3" export_hour reference_export
row "cd-image 74 min MP3" image_74 reference_image
