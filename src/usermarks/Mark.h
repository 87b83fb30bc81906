// A mark that a user put on the clock: a moment, or a range of clock time, with a short note,
// who made it and when. A mark belongs to the clock, not to a recording, so it may cross
// files and hours. Times are instants in nanoseconds since the epoch (units/Instant.h).
#pragma once

#include "units/Instant.h"

#include <QString>

namespace usermarks {

struct Mark {
    // Unique across the workstations that share a marks folder; also its file's name.
    QString id;
    units::Instant from = 0;
    // Equal to from for a moment; later than from for a range [from, to).
    units::Instant to = 0;
    QString note;
    // The login name of who made the mark.
    QString author;
    units::Instant created = 0;
    units::Instant changed = 0;

    bool isMoment() const { return to == from; }
    units::Duration length() const { return to - from; }
    // Whether the mark lies in [start, end): a range that overlaps it, a moment inside it.
    bool liesIn(units::Instant start, units::Instant end) const {
        return isMoment() ? from >= start && from < end : from < end && to > start;
    }

    bool operator==(const Mark&) const = default;
};

// A mark file that could not be read, named for the user; the mark is left out.
struct MarkProblem {
    QString file;   // the file's path
    QString reason; // Dutch, for the user
    bool operator==(const MarkProblem&) const = default;
};

} // namespace usermarks
