#include "clip/ClockTracks.h"

#include "recordings/RecordingName.h"
#include "timeline/ClockText.h"
#include "timeline/NamedStart.h"

#include <QFileInfo>

namespace clip {

using timeline::Duration;
using timeline::Instant;
using timeline::NanosPerSecond;

namespace {

// The remainder of a division that rounds towards minus infinity.
Duration floorMod(Duration value, Duration divisor) {
    // C++ rounds division towards zero, so -1 % 10 gives -1; adding the divisor makes it 9.
    // Without this, instants before the epoch would be cut in the wrong place.
    const Duration rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// Nanoseconds on the local wall clock since the epoch: the offsets in force change only
// on the transitions, so the clock's minutes and seconds follow from this.
Duration wallNanos(Instant instant, const timeline::LocalClock& clock) {
    // The offset is widened to Duration before the multiplication, which would overflow a 32-bit
    // int.
    return instant + Duration{clock.offsetAt(instant)} * NanosPerSecond;
}

} // namespace

std::vector<ClockPiece> clockPieces(Instant from, Instant to, Duration trackLength,
                                    const timeline::LocalClock& clock) {
    std::vector<ClockPiece> pieces;
    if (to <= from)
        return pieces;
    // Tracks start on a CD sector. Back to the start of the sector: the sector number in
    // the second, then its start, rounded to the nanosecond (well within half a frame).
    const Duration inSecond = floorMod(wallNanos(from, clock), NanosPerSecond);
    const Duration sector = inSecond * units::cd::SectorsPerSecond / NanosPerSecond;
    from -= inSecond - (sector * NanosPerSecond + units::cd::SectorsPerSecond / 2) /
                           units::cd::SectorsPerSecond;
    Instant start = from;
    while (start < to) {
        Instant end = to;
        if (trackLength > 0) {
            const Duration into = floorMod(wallNanos(start, clock), trackLength);
            end = std::min(to, start + trackLength - into);
        }
        pieces.push_back({start, end});
        start = end;
    }
    if (pieces.size() >= 2 && pieces.back().end - pieces.back().start < MinimumTrackLength) {
        pieces[pieces.size() - 2].end = pieces.back().end;
        pieces.pop_back();
    }
    if (pieces.size() >= 2 && pieces.front().end - pieces.front().start < MinimumTrackLength) {
        pieces[1].start = pieces.front().start;
        pieces.erase(pieces.begin());
    }
    return pieces;
}

QString clockTrackName(Instant start, const timeline::LocalClock& clock) {
    const QDateTime local = clock.toLocal(start);
    recordings::RecordingName name;
    name.date = local.date();
    name.hour = local.time().hour();
    name.minute = local.time().minute();
    if (local.time().second() != 0)
        name.second = local.time().second();
    // A clock time that the end of summer time shows twice says which time it is.
    if (clock.occurrences(local.date(), local.time()).size() > 1)
        name.utcOffsetSeconds = clock.offsetAt(start);
    name.rest = QStringLiteral(".wav");
    return recordings::format(name);
}

std::optional<timeline::Timeline> recordingTimeline(const QString& path,
                                                    timeline::DurationSource& durations,
                                                    const timeline::LocalClock& clock) {
    const QString fileName = QFileInfo(path).fileName();
    const std::optional<recordings::RecordingName> named = recordings::parse(fileName);
    if (!named)
        return std::nullopt;
    const zendarc::Result<timeline::SourceLength> length = durations.lengthOf(path);
    if (!length || !length->usable())
        return std::nullopt;
    timeline::TimelineEntry entry;
    entry.kind = timeline::TimelineEntry::Kind::Audio;
    entry.start = timeline::namedStart(*named, clock).instant;
    entry.end = entry.start + timeline::durationOfFrames(length->frames, length->sampleRate);
    entry.path = path;
    entry.fileName = fileName;
    entry.sampleRate = length->sampleRate;
    entry.endFrame = length->frames;
    return timeline::Timeline(entry.start, entry.end, {entry}, {});
}

} // namespace clip
