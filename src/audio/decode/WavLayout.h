// Where the samples of a WAV file lie (RIFF, RIFX, RF64 and BW64; plain and
// WAVE_FORMAT_EXTENSIBLE format chunks), read from its chunks without FFmpeg. The decoder
// shows FFmpeg only the header and the samples this reader found, so FFmpeg never walks
// through what follows the samples looking for more chunks; the peak builder takes the
// samples of 16-bit PCM straight from the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace audio {

struct WavLayout {
    std::int64_t dataOffset = 0;
    // Bytes of samples present, whole blocks only: what the header says as far as the
    // file holds it; the rest of the file when the header gives no usable size.
    std::int64_t dataBytes = 0;
    // Length the header claims, in frames; -1 when it claims none that can be right.
    std::int64_t claimedFrames = -1;
    // Frames present, for sample formats whose frames are blocks of the format chunk
    // (PCM, floating point, A-law, mu-law); -1 for coded formats such as ADPCM.
    std::int64_t frames = -1;
    int formatTag = 0; // the sub-format of an extensible format chunk
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    bool bigEndian = false; // RIFX
    // The header's sizes cannot be right (a plain RIFF file past 4 GiB, whose 32-bit
    // sizes wrapped, or a size of 0 or all ones left by a recorder that never finished
    // it): the length comes from the size of the file.
    bool lengthFromFileSize = false;
    // Where the size of the samples is stored: the data chunk's 32-bit size, or the
    // 64-bit one of an RF64/BW64 ds64 chunk (sizeIs64Bit).
    std::int64_t sizeFieldOffset = 0;
    bool sizeIs64Bit = false;
};

enum class WavHeader {
    NotWav,  // not a RIFF/RIFX/RF64/BW64 file of kind WAVE
    Damaged, // a WAVE file whose format or data chunk is missing or impossible
    Readable,
};

struct WavReading {
    WavHeader header = WavHeader::NotWav;
    WavLayout layout;
};

WavReading readWavLayout(const std::filesystem::path& file);

// The layout of a 16-bit integer PCM WAV file; nothing for any other file.
std::optional<WavLayout> readPcm16WavLayout(const std::filesystem::path& file);

// A plain WAV holds 4 GiB of samples; a 16-bit PCM file of more frames than fit (with room
// for its header) is written as RF64.
inline bool pcm16NeedsRf64(std::int64_t frames, int channels) {
    return frames * 2 * channels > std::int64_t{0xFFFFFFFF} - 1024;
}

} // namespace audio
