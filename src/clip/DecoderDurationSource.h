// The timeline's lengths from the program's decoder. A file must open and decode its first
// audio to count; a 16-bit PCM WAV is measured by the samples present (so one still being
// written grows), any other file by its header, corrected by its size when the header claims
// more than the file can hold, and decoded to the end when it claims no length at all.
#pragma once

#include "DurationSource.h"

namespace clip {

class DecoderDurationSource : public timeline::DurationSource {
public:
    timeline::SourceLength lengthOf(const QString& path) override;
};

} // namespace clip
