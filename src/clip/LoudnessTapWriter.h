// A WAV writer that measures the loudness of what it writes, in the order it is written, on
// its way to the writer it wraps: the clip's own figures from the export's own pass.
#pragma once

#include "audio/write/PcmFileWriter.h"
#include "loudness/LoudnessFigures.h"
#include "loudness/LoudnessMeter.h"

namespace clip {

class LoudnessTapWriter : public audio::PcmFileWriter {
public:
    explicit LoudnessTapWriter(audio::PcmFileWriter& writer) : writer_(writer) {}

    bool open(const std::filesystem::path& file, int sampleRate, int channels,
              std::int64_t frames) override;
    bool write(const std::int16_t* interleaved, std::size_t frames) override;
    bool close() override { return writer_.close(); }
    std::string error() const override { return writer_.error(); }
    std::string systemError() const override { return writer_.systemError(); }

    // Of everything written so far.
    loudness::LoudnessFigures figures();

private:
    audio::PcmFileWriter& writer_;
    loudness::LoudnessMeter meter_;
    std::int64_t written_ = 0;
};

} // namespace clip
