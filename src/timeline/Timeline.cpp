#include "timeline/Timeline.h"

#include "files/PrintableName.h"

#include <algorithm>

namespace timeline {

namespace {

// The part of an audio entry within [from, to); frames are cut at the nearest boundary.
std::optional<TimelineEntry> clipped(const TimelineEntry& audio, Instant from, Instant to) {
    TimelineEntry part = audio;
    if (part.start < from) {
        // Both cuts count from the uncut audio.start, so two adjoining ranges cut from one entry
        // meet at the same frame, with none lost or doubled.
        part.firstFrame = audio.firstFrame + framesIn(from - audio.start, audio.sampleRate);
        part.start = from;
    }
    if (part.end > to) {
        part.endFrame = audio.firstFrame + framesIn(to - audio.start, audio.sampleRate);
        part.end = to;
    }
    if (part.end <= part.start || part.endFrame <= part.firstFrame)
        return std::nullopt;
    return part;
}

TimelineEntry gap(Instant start, Instant end) {
    TimelineEntry entry;
    entry.kind = TimelineEntry::Kind::Gap;
    entry.start = start;
    entry.end = end;
    return entry;
}

QString label(const UnreadableFile& file) {
    return FileNames::printableName(file.fileName) + QStringLiteral(": ") + file.reason;
}

bool meets(const UnreadableFile& file, Instant from, Instant to) {
    return (file.start >= from && file.start < to) || (file.end > from && file.start < to);
}

} // namespace

Timeline::Timeline(Instant from, Instant to, std::vector<TimelineEntry> audio,
                   std::vector<UnreadableFile> unreadable, std::vector<PlacementNote> notes)
    : from_(from), to_(std::max(from, to)) {
    for (UnreadableFile& file : unreadable)
        if (meets(file, from_, to_))
            unreadable_.push_back(std::move(file));
    std::stable_sort(
        unreadable_.begin(), unreadable_.end(),
        [](const UnreadableFile& a, const UnreadableFile& b) { return a.start < b.start; });
    for (PlacementNote& note : notes)
        if (note.start >= from_ && note.start < to_)
            notes_.push_back(std::move(note));
    std::stable_sort(
        notes_.begin(), notes_.end(),
        [](const PlacementNote& a, const PlacementNote& b) { return a.start < b.start; });
    Instant covered = from_;
    for (const TimelineEntry& entry : audio) {
        const auto part = clipped(entry, from_, to_);
        if (!part)
            continue;
        if (part->start - covered >= MinimumGap)
            fillGap(covered, part->start);
        entries_.push_back(*part);
        covered = std::max(covered, part->end);
    }
    if (to_ - covered >= MinimumGap)
        fillGap(covered, to_);
}

void Timeline::fillGap(Instant start, Instant end) {
    Instant at = start;
    const UnreadableFile* previous = nullptr;
    for (const UnreadableFile& file : unreadable_) {
        // Files that share a stretch are named together: which part is whose is not known.
        if (previous && file.start == previous->start && file.end == previous->end) {
            entries_.back().unreadable.append(label(file));
            continue;
        }
        Instant from = std::max(file.start, at);
        const Instant to = std::min(file.end, end);
        if (to - from < MinimumGap)
            continue;
        if (from - at >= MinimumGap)
            entries_.push_back(gap(at, from));
        else
            from = at;
        entries_.push_back(gap(from, to));
        entries_.back().unreadable.append(label(file));
        previous = &file;
        at = to;
    }
    if (end - at >= MinimumGap)
        entries_.push_back(gap(at, end));
    else if (at > start)
        entries_.back().end = end;
}

bool Timeline::hasAudio() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const TimelineEntry& entry) { return entry.isAudio(); });
}

Duration Timeline::audioLength() const {
    Duration total = 0;
    for (const TimelineEntry& entry : entries_)
        if (entry.isAudio())
            total += entry.length();
    return total;
}

std::optional<Timeline::Position> Timeline::locate(Instant instant) const {
    const auto after = std::upper_bound(
        entries_.begin(), entries_.end(), instant,
        [](Instant value, const TimelineEntry& entry) { return value < entry.start; });
    if (after == entries_.begin())
        return std::nullopt;
    const TimelineEntry& entry = *std::prev(after);
    if (!entry.isAudio() || instant >= entry.end)
        return std::nullopt;
    const std::int64_t frame = entry.firstFrame + frameAt(instant - entry.start, entry.sampleRate);
    return Position{&entry, std::min(frame, entry.endFrame - 1)};
}

std::optional<Instant> Timeline::instantOf(const QString& path, std::int64_t frame) const {
    for (const TimelineEntry& entry : entries_)
        if (entry.isAudio() && entry.path == path && frame >= entry.firstFrame &&
            frame < entry.endFrame)
            return entry.start + durationOfFrames(frame - entry.firstFrame, entry.sampleRate);
    return std::nullopt;
}

Timeline Timeline::slice(Instant from, Instant to) const {
    std::vector<TimelineEntry> audio;
    for (const TimelineEntry& entry : entries_)
        if (entry.isAudio())
            audio.push_back(entry);
    return Timeline(from, to, std::move(audio), unreadable_, notes_);
}

} // namespace timeline
