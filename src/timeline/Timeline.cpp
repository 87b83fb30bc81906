#include "timeline/Timeline.h"

#include <algorithm>

namespace timeline {

namespace {

// The part of an audio entry within [from, to); frames are cut at the nearest boundary.
std::optional<TimelineEntry> clipped(const TimelineEntry& audio, Instant from, Instant to) {
    TimelineEntry part = audio;
    if (part.start < from) {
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

TimelineEntry gap(Instant start, Instant end, const std::vector<UnreadableFile>& unreadable) {
    TimelineEntry entry;
    entry.kind = TimelineEntry::Kind::Gap;
    entry.start = start;
    entry.end = end;
    for (const UnreadableFile& file : unreadable)
        if (file.start >= start && file.start < end)
            entry.unreadable.append(file.fileName + QStringLiteral(": ") + file.reason);
    return entry;
}

} // namespace

Timeline::Timeline(Instant from, Instant to, std::vector<TimelineEntry> audio,
                   std::vector<UnreadableFile> unreadable, std::vector<PlacementNote> notes)
    : from_(from), to_(std::max(from, to)) {
    for (UnreadableFile& file : unreadable)
        if (file.start >= from_ && file.start < to_)
            unreadable_.push_back(std::move(file));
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
            entries_.push_back(gap(covered, part->start, unreadable_));
        entries_.push_back(*part);
        covered = std::max(covered, part->end);
    }
    if (to_ - covered >= MinimumGap)
        entries_.push_back(gap(covered, to_, unreadable_));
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
