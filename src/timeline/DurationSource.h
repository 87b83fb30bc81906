// Where the timeline learns how long each recording is. The program asks the decoder; the
// tests give lengths in a table, so the timeline's rules are checked without audio.
#pragma once

#include "result/Result.h"

#include <QString>
#include <cstdint>

namespace timeline {

struct SourceLength {
    std::int64_t frames = 0; // sample frames at sampleRate
    int sampleRate = 0;

    bool usable() const { return sampleRate > 0 && frames > 0; }
};

class DurationSource {
public:
    virtual ~DurationSource() = default;
    // Asked again on every build, so a recording that is still being written grows. Fails
    // with why the file cannot be decoded, in Dutch for the user.
    virtual zendarc::Result<SourceLength> lengthOf(const QString& path) = 0;
};

} // namespace timeline
