// One CD track as a WAV file (44.1 kHz, 16-bit, stereo), written beside its place and renamed
// onto it when complete (ReplacingFile), so a track that is not finished leaves no file.
#pragma once

#include "files/ReplacingFile.h"

#include <QString>
#include <cstdint>
#include <vector>

struct sf_private_tag;

namespace operations {

class WavTrackWriter {
public:
    explicit WavTrackWriter(const QString& path);
    ~WavTrackWriter();
    WavTrackWriter(const WavTrackWriter&) = delete;
    WavTrackWriter& operator=(const WavTrackWriter&) = delete;

    // Each false after a failure, with error() saying why.
    bool open();
    bool write(const std::int16_t* interleaved, std::size_t frames);
    bool writeSilence(std::int64_t frames);
    // Completes the header and puts the file in its place.
    bool commit();

    QString error() const { return error_; }

private:
    bool failed(const QString& reason);

    ReplacingFile file_;
    sf_private_tag* sound_ = nullptr;
    std::vector<std::int16_t> silence_;
    QString error_;
};

} // namespace operations
