#include "clip/LoudnessTapWriter.h"

namespace clip {

bool LoudnessTapWriter::open(const std::filesystem::path& file, int sampleRate, int channels,
                             std::int64_t frames) {
    meter_.prepare(1, sampleRate, channels);
    meter_.begin(0, 0);
    written_ = 0;
    return writer_.open(file, sampleRate, channels, frames);
}

bool LoudnessTapWriter::write(const std::int16_t* interleaved, std::size_t frames) {
    meter_.samples(0, interleaved, frames);
    written_ += static_cast<std::int64_t>(frames);
    return writer_.write(interleaved, frames);
}

loudness::LoudnessFigures LoudnessTapWriter::figures() {
    meter_.end(0, written_, false);
    return meter_.result().figures;
}

} // namespace clip
