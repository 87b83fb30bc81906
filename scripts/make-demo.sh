#!/usr/bin/env bash
# Makes a demo recordings folder that sounds like a small radio station, named as the recorder
# names its files (ddmm20yyhh...), for every hour of yesterday and today's hours so far, and a
# virtual recorder folder; prints nothing. Usage: scripts/make-demo.sh <demo folder>
#
# Each hour opens with the station's jingle and the news in Dutch speech (espeak-ng), then runs
# music-like passages (chords, bass, beat and an arpeggio, synthesised by ffmpeg) between spoken
# links, with advertising breaks at :20 and :50 of the hours the README lists. The pieces are
# made once as MP3 (mono, 24 kHz, 16 kbit/s: every frame 48 bytes and 24 ms, 2500 to a minute)
# and each hour is laid out from their frames, so an hour costs a copy, not an encode. The
# same script on the same day gives the same bytes: no noise without a fixed seed, no tags,
# no encoder stamps. The spots are also left as WAV files in <demo folder>/fragmenten, for
# "Zoek fragment" to look for.
set -euo pipefail
demo=$1
recordings=$demo/opnames
clips=$demo/fragmenten
mkdir -p "$recordings" "$demo/cd-image" "$clips"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stamp() { date -d "$1" +%d%m20%y; }
today=$(stamp today)
yesterday=$(stamp yesterday)

rate=24000
frame_bytes=48 # 16 kbit/s at 24 kHz: 576 samples in 48 bytes, never a padding byte
minute=2500    # frames
bitexact=(-fflags +bitexact -flags:a +bitexact -map_metadata -1)
to_mp3() { # <input> <output.mp3>: bare MP3 frames, no ID3 or Xing header
  ffmpeg -v error -y -i "$1" -ac 1 -ar $rate -c:a libmp3lame -b:a 16k -write_xing 0 \
    -id3v2_version 0 "${bitexact[@]}" -f mp3 "$2"
}
speak() { # <output.wav> <text>: the Dutch voice at the pieces' sample rate
  espeak-ng -v nl -s 165 -w "$work/voice-$$-$BASHPID.wav" "$2"
  ffmpeg -v error -y -i "$work/voice-$$-$BASHPID.wav" -ac 1 -ar $rate "${bitexact[@]}" "$1"
}

# A music-like passage: four chords a bar in a loop, bass and a kick on the beat, a hi-hat on
# the off-beats from the expression's own seeded generator, and an arpeggio over the chord.
# Worked out at half the rate, which halves the cost: the MP3 keeps nothing above 6 kHz.
music() { # <output.wav> <seconds> <bpm> <root Hz> <4 chord steps> <4 arpeggio steps> <third>
  local b=$3 r=$4 c=($5) a=($6)
  local e="st(0,t*$b/60);st(1,mod(floor(ld(0)/4),4));"
  e+="st(2,$r*pow(2,if(eq(ld(1),0),${c[0]},if(eq(ld(1),1),${c[1]},if(eq(ld(1),2),${c[2]},${c[3]})))/12));"
  e+="st(3,(ld(0)-floor(ld(0)))*60/$b);st(4,(ld(0)*2-floor(ld(0)*2))*30/$b);"
  e+="st(6,mod(floor(ld(0)*2),4));"
  e+="st(7,ld(2)*2*pow(2,if(eq(ld(6),0),${a[0]},if(eq(ld(6),1),${a[1]},if(eq(ld(6),2),${a[2]},${a[3]})))/12));"
  e+="0.07*(sin(2*PI*ld(2)*t)+sin(2*PI*ld(2)*$7*t)+sin(2*PI*ld(2)*1.4983*t))"
  e+="+0.2*sin(PI*ld(2)*t)*exp(-3*ld(3))+0.35*sin(2*PI*55*ld(3))*exp(-14*ld(3))"
  e+="+0.04*(2*random(5)-1)*exp(-50*ld(4))*mod(floor(ld(0)*2),2)"
  e+="+0.1*sin(2*PI*ld(7)*t)*exp(-7*ld(4))"
  ffmpeg -v error -y -f lavfi -i "aevalsrc='$e':s=$(( rate / 2 )):d=$2" \
    -af "aresample=$rate,afade=t=in:d=1,afade=t=out:st=$(($2 - 2)):d=2" "${bitexact[@]}" "$1"
}
major=1.2599 minor=1.1892

# A spot: its own music bed with the announcement over it from 1.5 s on.
spot() { # <output.wav> <seconds> <bpm> <root> <chords> <arpeggio> <third> <text>
  music "$work/bed-$BASHPID.wav" "$2" "$3" "$4" "$5" "$6" "$7"
  speak "$work/said-$BASHPID.wav" "$8"
  ffmpeg -v error -y -i "$work/bed-$BASHPID.wav" -i "$work/said-$BASHPID.wav" -filter_complex \
    "[0:a]volume=0.45[bed];[1:a]adelay=1500,volume=1.4[said];[bed][said]amix=inputs=2:duration=first:normalize=0" \
    "${bitexact[@]}" "$1"
}

pieces=$work/pieces
mkdir -p "$pieces"
{
  music "$work/song-0.wav" 200 118 220 "0 5 7 -3" "0 4 7 12" $major &
  music "$work/song-1.wav" 176 96 196 "0 -2 -4 -5" "12 7 3 0" $minor &
  music "$work/song-2.wav" 224 128 247 "0 7 9 5" "0 7 12 16" $major &
  music "$work/song-3.wav" 188 104 174 "0 3 -2 5" "7 0 3 12" $minor &
  music "$work/song-4.wav" 152 140 262 "0 -3 5 7" "0 12 4 7" $major &
  music "$work/song-5.wav" 212 86 208 "0 5 3 -2" "3 7 12 7" $minor &
  wait
  spot "$clips/bakkerij-de-korenschoof.wav" 20 100 294 "0 5 7 5" "12 7 4 0" $major \
    "Vers brood, elke ochtend uit eigen oven. Bakkerij De Korenschoof, aan de Brink in Deventer. Deze week twee krentenbollen voor de prijs van één." &
  spot "$clips/garage-hendriks.wav" 25 132 165 "0 0 3 -2" "0 3 7 10" $minor \
    "Is uw auto toe aan een beurt? Garage Hendriks in Zutphen. A P K, onderhoud en nieuwe banden, klaar terwijl u wacht. Garage Hendriks, vakwerk sinds negentienhonderdtweeënzestig." &
  spot "$clips/tuincentrum-de-linde.wav" 15 112 330 "0 -5 -3 -7" "0 4 7 4" $major \
    "Het voorjaar begint bij Tuincentrum De Linde in Apeldoorn. Nu alle vaste planten met twintig procent korting." &
  wait
  music "$work/sting.wav" 5 150 392 "0 5 7 12" "0 4 7 12" $major
  speak "$work/ident.wav" "Radio Oost. Altijd dichtbij." &
  speak "$work/news-0.wav" "Dit is het nieuws van Radio Oost. Het kabinet praat vandaag verder over de begroting. In Deventer opent de nieuwe brug over de IJssel voor fietsers. Het weer: droog, in de middag zon, en zo'n twaalf graden." &
  speak "$work/news-1.wav" "Het nieuws van Radio Oost. De provincie trekt extra geld uit voor de dorpsbussen. Op de A1 bij Apeldoorn staat een file van vier kilometer richting Amersfoort. Het weer: bewolkt, later wat regen." &
  speak "$work/link-0.wav" "Je luistert naar Radio Oost, met de beste muziek van vandaag en gisteren." &
  speak "$work/link-1.wav" "Dat was muziek op Radio Oost. Straks het verkeer, maar eerst meer muziek." &
  speak "$work/link-2.wav" "Heb je een verzoekje? Bel de studio op nul vijf zeven nul, twaalf, vierendertig, zesenvijftig." &
  speak "$work/link-3.wav" "Radio Oost. Het is nog vroeg, dus we gaan nog even door." &
  wait
}
ffmpeg -v error -y -i "$work/sting.wav" -i "$work/ident.wav" -filter_complex \
  "[0:a]volume=0.6[sting];[1:a]adelay=800,volume=1.3[said];[sting][said]amix=inputs=2:duration=longest:normalize=0" \
  "${bitexact[@]}" "$work/jingle.wav"
ffmpeg -v error -y -f lavfi -i "anullsrc=r=$rate:cl=mono:d=60" "${bitexact[@]}" "$work/silence.wav"
ffmpeg -v error -y -i "$clips/bakkerij-de-korenschoof.wav" -af volume=-4dB "${bitexact[@]}" \
  "$work/bakkerij-zachter.wav"
for wav in "$work"/{song-?,news-?,link-?,jingle,silence,bakkerij-zachter}.wav "$clips"/*.wav; do
  to_mp3 "$wav" "$pieces/$(basename "$wav" .wav).mp3" &
done
wait

declare -A frames
for piece in "$pieces"/*.mp3; do
  frames[$(basename "$piece" .mp3)]=$(( $(stat -c %s "$piece") / frame_bytes ))
done
playlist=(song-0 link-0 song-1 song-2 link-1 song-3 song-4 link-2 song-5 link-3)

# Laying out an hour: pieces are appended frame by frame to the part being written; the last
# piece before a fixed point (a break, a new file, the end) is cut off there.
part= pos=0 cursor=0
put() { # <piece> [frames]
  local count=${2:-${frames[$1]}}
  head -c $(( count * frame_bytes )) "$pieces/$1.mp3" >> "$part"
  pos=$(( pos + count ))
}
fill_to() { # <frame>: the playlist up to there
  local piece count
  while (( pos < $1 )); do
    piece=${playlist[$(( cursor % ${#playlist[@]} ))]}
    cursor=$(( cursor + 1 ))
    count=${frames[$piece]}
    (( count > $1 - pos )) && count=$(( $1 - pos ))
    put "$piece" "$count"
  done
}
dead_air_to() { # <frame>
  local count
  while (( pos < $1 )); do
    count=${frames[silence]}
    (( count > $1 - pos )) && count=$(( $1 - pos ))
    put silence "$count"
  done
}

# The spots on air, as the README lists them: at hh:20 and hh:50 of both days, the quieter and
# the cut-short one yesterday only. Prints the piece and, when cut short, its frames.
spot_at() { # <day: 0 yesterday, 1 today> <hour> <minute>
  case $2:$3 in
    8:20 | 12:20 | 16:50) echo bakkerij-de-korenschoof ;;
    19:20) (( $1 == 0 )) && echo bakkerij-zachter ;;
    6:50 | 9:20 | 13:20 | 18:50) echo garage-hendriks ;;
    21:20) (( $1 == 0 )) && echo "garage-hendriks $(( 12 * minute / 60 ))" ;;
    10:20 | 14:50 | 20:20 | 22:50) echo tuincentrum-de-linde ;;
  esac
  return 0
}

# The parts of an hour are written as MP3 frames and then put in place in the format their
# name asks for.
finish() { # <part.mp3> <recording>
  case $2 in
    *.mp3) mv "$1" "$2" ;;
    *.wav) ffmpeg -v error -y -i "$1" -c:a pcm_s16le "${bitexact[@]}" "$2" ;;
    *.ogg) ffmpeg -v error -y -i "$1" -c:a libvorbis -q:a 2 "${bitexact[@]}" "$2" ;;
    *.mp2) ffmpeg -v error -y -i "$1" -c:a mp2 -b:a 64k "${bitexact[@]}" "$2" ;;
  esac
}
parts=()
start_part() { # <recording>
  part=$work/part-${#parts[@]}.mp3
  parts+=("$part" "$1")
  : > "$part"
}

# One broadcast hour, into one or more recordings. Events after the first recording, each
# <minute>:<what>: next=<recording> (the recorder starts a new file), dead=<minute> (silence
# until then), stop (the recorder stops).
broadcast() { # <day> <hour> <recording> [event ...]
  local day=$1 hour=$2 event at what piece
  start_part "$3"
  shift 3
  pos=0 cursor=$(( hour * 3 + day * 5 ))
  put jingle
  put news-$(( (hour + day) % 2 ))
  while read -r event; do
    at=$(( ${event%%:*} * minute )) what=${event#*:}
    (( pos > at )) && continue
    fill_to $at
    case $what in
      spot) piece=$(spot_at "$day" "$hour" "${event%%:*}"); [ -z "$piece" ] || put $piece ;;
      next=*) start_part "${what#next=}" ;;
      dead=*) dead_air_to $(( ${what#dead=} * minute )) ;;
      stop) break ;;
    esac
  done < <(printf '%s\n' 20:spot 50:spot 60:stop "$@" | sort -t: -k1,1n -s)
}

name() { printf '%s/%s%02d%s' "$recordings" "$1" "$2" "$3"; }
for hour in $(seq 0 23); do
  case $hour in
    3 | 4) ;; # the recorder was off
    5) # a whole hour beside a second file of the hour that does not open: a gap
      broadcast 0 5 "$(name "$yesterday" 5 a.mp3)"
      printf 'not audio at all\n' > "$(name "$yesterday" 5 b.mp3)" ;;
    7) broadcast 0 7 "$(name "$yesterday" 7 .mp3)" 15:dead=45 ;;
    9) broadcast 0 9 "$(name "$yesterday" 9 .mp3)" 45:stop ;;
    10) broadcast 0 10 "$(name "$yesterday" 10 .mp3)" "30:next=$(name "$yesterday" 10 30.ogg)" \
      "50:next=$(name "$yesterday" 10 50.wav)" ;;
    11) ;; # damaged, below
    23) broadcast 0 23 "$(name "$yesterday" 23 .mp2)" 10:stop ;;
    *) broadcast 0 "$hour" "$(name "$yesterday" "$hour" .mp3)" ;;
  esac
done
broadcast 1 0 "$(name "$today" 0 a.wav)" "5:next=$(name "$today" 0 b.mp3)" \
  "40:next=$(name "$today" 0 c.ogg)"
for (( hour = 2; hour < 10#$(date +%H); hour++ )); do
  broadcast 1 "$hour" "$(name "$today" "$hour" .mp3)"
done
for (( i = 0; i < ${#parts[@]}; i += 2 )); do
  finish "${parts[i]}" "${parts[i + 1]}" &
done
wait

# A recording the recorder left broken, cut off within its header: it does not open, so the
# hour is damaged. (Cut off after a few frames it would open, and the hour be partial.)
head -c 20 "$(name "$yesterday" 10 50.wav)" > "$(name "$yesterday" 11 .wav)"
# Bytes that are no recording at all, from a seeded noise source.
ffmpeg -v error -y -f lavfi -i "anoisesrc=seed=1101:sample_rate=8000:duration=0.375" \
  -f u8 -c:a pcm_u8 "$(name "$today" 1 .wav)"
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
