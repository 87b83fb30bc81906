// Where a clip sounds in a recording: the time offsets at which many of the clip's landmarks
// are found in the recording's fingerprint. Each landmark the two share votes for the
// offset between its places; the votes of an offset and of its two neighbours (a peak falls
// in either of two frames, by where the clip's start lies between them) make the score.
#pragma once

#include "fingerprint/Fingerprint.h"

#include <vector>

namespace fingerprint {

// The score a match needs to count as the clip, unless a search asks otherwise: in unrelated
// programme no offset gathers more than a handful of votes, where a clip of five seconds
// that sounds there, even changed, gathers a hundred or more.
inline constexpr int DefaultMinimumScore = 20;

struct Match {
    // Where the clip's first sample lies in the recording, in seconds; may be negative when
    // the recording holds only the clip's end.
    double offsetSeconds = 0;
    int score = 0; // the landmarks that agree
    // The stretch of the clip those landmarks span, in seconds from the clip's first sample:
    // from the first one's first peak to the last one's second peak.
    double firstSeconds = 0;
    double lastSeconds = 0;
    // Whether that stretch reaches to within a second of the clip's first landmark, and of
    // its last: the clip sounds there from its start, and to its end.
    bool fromStart = false;
    bool toEnd = false;
};

// Every offset with at least minimumScore votes, the best first; an offset within the clip's
// span of a better one is the same airing and is left out.
std::vector<Match> findMatches(const Fingerprint& clip, const Fingerprint& recording,
                               int minimumScore);

} // namespace fingerprint
