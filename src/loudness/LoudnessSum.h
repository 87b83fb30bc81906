// The figures of several recordings heard one after another (the files of an hour): the
// integrated loudness gated over all their blocks together, the loudness range over all
// their short-term values, and the highest true peak; never an average of their figures.
#pragma once

#include "loudness/LoudnessFigures.h"
#include "loudness/RecordingLoudness.h"

#include <vector>

namespace loudness {

LoudnessFigures combinedFigures(const std::vector<const RecordingLoudness*>& recordings);

} // namespace loudness
