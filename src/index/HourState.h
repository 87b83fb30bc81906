// The state of a broadcast hour and of a day, from what the index knows of their files.
// Pure rules, no file access.
#pragma once

#include "index/IndexEntry.h"

#include <array>
#include <cstdint>
#include <vector>

enum class HourState {
    Unknown, // not known yet (still to be read), or not to be judged (not over yet)
    Missing, // no recording
    Damaged, // no file of the hour can be opened
    Partial, // shorter than a whole hour, or a gap inside
    Silent,  // whole, but quiet for longer than allowed
    Whole,
};

// Why an hour's state is not known.
enum class UnknownReason {
    None,          // the state is known
    NotOver,       // the hour has not ended yet
    FolderNotRead, // the recordings folder has not been read (yet), or cannot be
    NotReadYet,    // a file of the hour is still to be read
    Changed,       // a file of the hour changed since it was read, and is read again
};

enum class DayState { Unknown, Complete, Partial, Empty };

struct HourRules {
    int wholeMinutes = 59;    // an hour with less than this is partial
    int silenceMinutes = 10;  // quiet for longer than this makes it silent
    int silenceLevelDb = -50; // quiet: every sample below this level (dBFS)
};

struct HourSummary {
    HourState state = HourState::Unknown;
    std::int64_t lengthMs = 0; // of the files that open, together
    int files = 0;
    bool gap = false;     // a damaged stretch inside, or a file of the hour that cannot be opened
    int quietSeconds = 0; // longest quiet run at the rule's level, in any one file
    UnknownReason unknown = UnknownReason::None; // why, when the state is Unknown
};

HourSummary summariseHour(const std::vector<IndexEntry>& entries, const HourRules& rules);

// Complete: every hour is a whole recording (a silent hour is a whole recording too);
// empty: no hour has one; unknown while any hour is.
DayState dayState(const std::array<HourState, 24>& hours);
