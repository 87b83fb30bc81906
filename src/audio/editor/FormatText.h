// Texts the editor shows the user on a file's or a span's format.
#pragma once

#include "audio/decode/AudioDecoder.h"

#include <QString>

namespace audio {

// One line on a file's audio: codec, sample rate, channels, bit rate and length.
// shorterThanClaimed adds a note that the file holds less than its header says; a length
// taken from the file's size because its header cannot be right gets a note as well.
QString describeFormat(const StreamInfo& info, qint64 frames, bool shorterThanClaimed);

// One line on a span of recordings shown as one: the files, the common format it plays in,
// its length, the stretches without a recording and the files that could not be read.
QString describeSpan(int files, int gaps, int unreadable, int sampleRate, int channels,
                     qint64 frames);

// The codec as users know it, e.g. "MPEG Layer 3 (mp3)" or "PCM 16 bit".
QString codecText(const StreamInfo& info);

} // namespace audio
