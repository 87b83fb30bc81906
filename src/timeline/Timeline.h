// The recordings of a stretch of clock time as one continuous line: audio entries in time
// order, not overlapping, and gap entries for every stretch of at least a millisecond that
// no recording covers: one for each stretch that a file that cannot be decoded would have
// covered, named after that file, and one for each stretch with no recording at all. Maps a
// clock instant to a file and a frame, and back.
#pragma once

#include "timeline/TimelineEntry.h"

#include <optional>
#include <vector>

namespace timeline {

class Timeline {
public:
    Timeline() = default;
    // audio: entries of kind Audio, sorted by start, not overlapping. The gaps of [from, to)
    // are filled in; audio outside [from, to) is cut off, and so are the notes whose start
    // lies outside it and the unreadable files whose stretch neither starts in it nor reaches
    // into it.
    Timeline(Instant from, Instant to, std::vector<TimelineEntry> audio,
             std::vector<UnreadableFile> unreadable, std::vector<PlacementNote> notes = {});

    Instant from() const { return from_; }
    Instant to() const { return to_; }
    const std::vector<TimelineEntry>& entries() const { return entries_; }
    // Files that cannot be decoded and whose stretch starts in or reaches into [from, to),
    // by start.
    const std::vector<UnreadableFile>& unreadable() const { return unreadable_; }
    // The files that do not lie where their names alone put them (laid after another file,
    // or left out), by start.
    const std::vector<PlacementNote>& notes() const { return notes_; }
    bool hasAudio() const;
    Duration audioLength() const;

    struct Position {
        const TimelineEntry* entry = nullptr;
        std::int64_t frame = 0; // the frame of entry->path that sounds at the instant
    };
    // Nothing when the instant lies in a gap or outside [from, to).
    std::optional<Position> locate(Instant instant) const;
    // The instant at which a frame of a file sounds; nothing when that frame is not on the
    // timeline (outside the file's entries, or trimmed away by an overlap).
    std::optional<Instant> instantOf(const QString& path, std::int64_t frame) const;

    // The part of this timeline within [from, to), with its gaps.
    Timeline slice(Instant from, Instant to) const;

private:
    // Gap entries from start to end: the stretches of the unreadable files, and the rest.
    void fillGap(Instant start, Instant end);

    Instant from_ = 0;
    Instant to_ = 0;
    std::vector<TimelineEntry> entries_;
    std::vector<UnreadableFile> unreadable_;
    std::vector<PlacementNote> notes_;
};

// Shortest stretch listed as a gap; smaller differences are rounding between a file's
// length and the next file's start.
inline constexpr Duration MinimumGap = NanosPerMillisecond;

} // namespace timeline
