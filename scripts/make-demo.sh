#!/usr/bin/env bash
# Makes a demo recordings folder with a few generated broadcasts named as the recorder
# names them (ddmm20yyhh...), for yesterday's and today's hours, and a virtual recorder
# folder; prints nothing. Usage: scripts/make-demo.sh <demo folder>
set -euo pipefail
demo=$1
recordings=$demo/opnames
mkdir -p "$recordings" "$demo/cd-image"

stamp() { date -d "$1" +%d%m20%y; }
today=$(stamp today)
yesterday=$(stamp yesterday)

tone() { # <file> <seconds> <frequency>
  ffmpeg -v error -y -f lavfi -i "sine=frequency=$3:sample_rate=44100:duration=$2" \
    -f lavfi -i "sine=frequency=$(( $3 * 3 / 2 )):sample_rate=44100:duration=$2" \
    -filter_complex "[0:a][1:a]join=inputs=2:channel_layout=stereo" "$1"
}

tone "$recordings/${yesterday}0800.wav" 20 440
tone "$recordings/${yesterday}0900.mp3" 30 330
tone "$recordings/${yesterday}1000a.mp3" 15 262
tone "$recordings/${yesterday}1000b.ogg" 15 294
tone "$recordings/${yesterday}1000c.wav" 15 330
tone "$recordings/${yesterday}2300.mp2" 10 523
tone "$recordings/${today}0000a.wav" 12 392
tone "$recordings/${today}0000b.mp3" 10 440
tone "$recordings/${today}0000c.ogg" 8 494
# Whole hours for the archive marks: cheap 4 kHz 8-bit mono, so they are quick to make.
hour() { # <file> <frequency> [ffmpeg audio filter]
  ffmpeg -v error -y -f lavfi -i "sine=frequency=$2:sample_rate=4000:duration=3600" \
    -af "${3:-anull}" -c:a pcm_u8 "$1"
}
hour "$recordings/${yesterday}0600.wav" 440 &
# Silent for half an hour in the middle.
hour "$recordings/${yesterday}0700.wav" 330 "volume=enable='between(t,900,2700)':volume=0" &
# A whole hour beside a second file of the hour that does not open: a gap.
hour "$recordings/${yesterday}0500a.wav" 262 &
wait
printf 'not audio at all\n' > "$recordings/${yesterday}0500b.mp3"
# A recording the recorder left broken, cut off within its header: it does not open, so the
# hour is damaged. (Cut off after a few frames it would open, and the hour be partial.)
head -c 20 "$recordings/${yesterday}0800.wav" > "$recordings/${yesterday}1100.wav"
head -c 3000 /dev/urandom > "$recordings/${today}0100.wav"
# Finished recordings, as the recorder leaves them; the archive index waits for files that
# were written to in the last minutes.
find "$recordings" -type f -exec touch -d '-10 minutes' {} +


# The virtual recorder's tray holds a blank 80-minute CD-R (format in src/burn/VirtualDisc.h);
# a disc already there, perhaps written in an earlier run, is kept.
if [ ! -f "$demo/cd-image/disc.ini" ]; then
  cat > "$demo/cd-image/disc.ini" <<'DISC'
; The disc in a Zendarc virtual recorder.
[Disc]
Present=1
TrayOpen=0
MediaType=1
Status=0
AtipBlocks=359846
Manufacturer=Taiyo Yuden Company Limited
Dye=1
UsedBlocks=0
Sessions=0
Tracks=0
DISC
fi
