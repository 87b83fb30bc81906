// Texts the editor shows the user: the format description and clock times.
#pragma once

#include "AudioDecoder.h"

#include <QString>

namespace audio {

// hh:mm:ss.mmm for a time in milliseconds (negative times count as zero).
QString clockText(qint64 milliseconds);

// One line on a file's audio: codec, sample rate, channels, bit rate and length.
// shorterThanClaimed adds a note that the file holds less than its header says.
QString describeFormat(const StreamInfo& info, qint64 frames, bool shorterThanClaimed);

// The codec as users know it, e.g. "MPEG Layer 3 (mp3)" or "PCM 16 bit".
QString codecText(const StreamInfo& info);

} // namespace audio
