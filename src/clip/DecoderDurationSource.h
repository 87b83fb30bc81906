// The timeline's lengths from the program's decoder. A file must open and decode its first
// audio to count. A 16-bit PCM WAV is measured by the samples present, so one still being
// written grows. Any other file is measured by decoding its last seconds: its header's
// length (corrected by the file's size where it claims more than the file holds) says where
// the end should be, and the frame position of the last decoded block says where it is, so
// the encoder's padding and a cut-off end do not count. Where that finds nothing, the whole
// file is decoded.
#pragma once

#include "timeline/DurationSource.h"

namespace clip {

class DecoderDurationSource : public timeline::DurationSource {
public:
    zendarc::Result<timeline::SourceLength> lengthOf(const QString& path) override;
};

} // namespace clip
