// Where the samples of a written range go: a 16-bit PCM WAV file by default (SndfileWriter),
// a failing one in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace audio {

class PcmFileWriter {
public:
    virtual ~PcmFileWriter() = default;
    // frames is how many will be written, so the container can be chosen up front.
    virtual bool open(const std::filesystem::path& file, int sampleRate, int channels,
                      std::int64_t frames) = 0;
    virtual bool write(const std::int16_t* interleaved, std::size_t frames) = 0;
    // Flushes to disk and closes; false when any of it failed.
    virtual bool close() = 0;
    // The reason for the last failure in Dutch, for the user's message.
    virtual std::string error() const = 0;
    // The library's or the system's own words for it, for the log.
    virtual std::string systemError() const { return error(); }
};

} // namespace audio
