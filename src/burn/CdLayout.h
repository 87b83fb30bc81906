// Sector arithmetic of an audio CD and the rules a track list must meet before a write.
// Plain functions without Qt, shared by the libburn backend and the virtual recorder.
// Sizes the component reports are counted as blocks of 2048 bytes, the unit disc
// capacities are given in (an 80-minute disc: 359 846 blocks, 702.82 MB).
#pragma once

#include "units/CdUnits.h"

#include <cstdint>
#include <vector>

namespace cdlayout {

using units::cd::FramesPerSector;
using units::cd::GapSectors;
using units::cd::SectorBytes;
using units::cd::sectorsForFrames;
using units::cd::SectorsPerSecond;

constexpr int ReportedBlockBytes = 2048;
constexpr int MinTrackSectors = 4 * SectorsPerSecond;
constexpr int FirstLeadOutSectors = 6750;
constexpr int LaterLeadInSectors = 4500;
constexpr int LaterLeadOutSectors = 2250;

constexpr int ModeTrackAtOnce = 0;
constexpr int ModeSessionAtOnce = 1;
constexpr int ModeDiscAtOnce = 2;

// Sectors a session of these tracks takes: Track-At-Once pads tracks to 4 seconds and adds a
// gap before every track but the first; Session- and Disc-At-Once write the tracks gapless.
std::int64_t sessionSectors(const std::vector<std::int64_t>& trackSectors, int mode);
// Gap sectors written before track `index` (0-based) of a session in this mode.
int gapBeforeTrack(int index, int mode);

// Sectors a session leaves behind besides its tracks: the lead-out, and when the disc stays
// open, the next session's lead-in and pregap, so that the sum is the next writable address.
std::int64_t sessionOverheadSectors(bool firstSession, bool discClosed);

// Byte count reported for a number of sectors, kept in 32 bits.
std::int32_t reportedBytes(std::int64_t sectors);

enum class ListProblem { None, NoTracks, TooManyTracks, TrackTooShort, TooLarge };
struct ListCheck {
    ListProblem problem = ListProblem::None;
    int track = -1; // the offending track for TrackTooShort
    std::int64_t neededSectors = 0;
};
// The refusal rules before anything is written; availableSectors < 0 skips the size rule.
ListCheck checkTrackList(const std::vector<std::int64_t>& trackFrames, int mode,
                         std::int64_t availableSectors);

// How many tracks go on each disc of a set, in list order: each disc takes as many whole
// tracks as fit, the first in firstDiscSectors, every later one in discSectors. Empty when
// some disc would get none (a track larger than a disc).
std::vector<int> tracksPerDisc(const std::vector<std::int64_t>& trackSectors, int mode,
                               std::int64_t firstDiscSectors, std::int64_t discSectors);

// 0..100, rounded down; 0 when total is not positive.
int percentOf(std::int64_t done, std::int64_t total);
// Fill of a drive buffer of `capacity` bytes when `bytesAhead` bytes remain to be sent.
int bufferFillPercent(std::int64_t bytesAhead, std::int64_t capacity);
// The factor a drive puts in force for a request: the request when accepted, else the
// fastest accepted factor below it, else the slowest accepted; 0 when none is accepted.
int speedInForce(const std::vector<int>& acceptedFactors, int requested);

} // namespace cdlayout
