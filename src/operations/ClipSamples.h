// The samples of the clip a search by sound looks for, as 16-bit interleaved frames: the
// whole of an audio file through the program's decoder, or a stretch of the clock read from
// the recordings folder across its files (gaps as silence), and the SHA-256 that names it.
#pragma once

#include "operations/FindClip.h"
#include "result/Result.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

namespace operations {

struct ClipSamples {
    std::vector<std::int16_t> interleaved;
    int sampleRate = 0;
    int channels = 0;
    QString sha256;

    std::int64_t frames() const {
        return channels > 0 ? static_cast<std::int64_t>(interleaved.size()) / channels : 0;
    }
    timeline::Duration length() const;
};

// Fails with NoAudio when nothing of the clip can be decoded (a file that is no audio, a
// stretch that no recording covers), and with Cancelled on a cancel.
zendarc::Result<ClipSamples> readClip(const ClipSource& source, const QString& recordingsFolder,
                                      timeline::DurationSource& durations,
                                      const timeline::LocalClock& clock,
                                      const std::atomic<bool>& cancel);

} // namespace operations
