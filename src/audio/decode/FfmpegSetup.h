// What the decoders may open, and FFmpeg's process-wide set-up.
#pragma once

#include <string_view>

namespace audio {

// Demuxers of the file kinds the program accepts: wav (with RF64), mp3/mp2/mp1, MPEG
// program streams (.mpeg), Ogg, Musepack SV7 (.mpc, .mp+) and SV8, and ASF (.wma).
inline constexpr const char* allowedDemuxers = "wav,mp3,mpeg,ogg,mpc,mpc8,asf";
// Decoders for the codecs those containers carry in practice.
inline constexpr const char* allowedDecoders =
    "pcm_u8,pcm_s8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le,pcm_alaw,"
    "pcm_mulaw,pcm_dvd,adpcm_ms,adpcm_ima_wav,mp1,mp1float,mp2,mp2float,mp3,mp3float,vorbis,"
    "opus,flac,mpc7,mpc8,wmav1,wmav2,wmapro,wmalossless,ac3,ac3_fixed";

inline constexpr int MinSampleRate = 1000;
inline constexpr int MaxSampleRate = 768000;
inline constexpr int MaxChannels = 64;

bool isAllowedDecoder(std::string_view name);

// Cores this process may run on (its CPU affinity where the system tells it).
unsigned availableCores();

// Silences FFmpeg's console log once per process; errors reach the user as texts instead.
void initialiseFfmpeg();

} // namespace audio
