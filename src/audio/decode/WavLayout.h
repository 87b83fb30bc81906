// Where the samples of a plain 16-bit PCM WAV or RF64 file lie, read from its chunks
// without FFmpeg, so peaks can be taken straight from the mapped file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace audio {

struct WavLayout {
    std::int64_t dataOffset = 0;
    std::int64_t frames = 0; // whole frames present in the file, whatever the header says
    int channels = 0;
    int sampleRate = 0;
};

// The layout of a 16-bit integer PCM WAV/RF64 file; nothing for any other file or a
// header that does not hold together.
std::optional<WavLayout> readPcm16WavLayout(const std::filesystem::path& file);

} // namespace audio
