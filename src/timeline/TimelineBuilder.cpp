#include "timeline/TimelineBuilder.h"

#include "recordings/FileList.h"
#include "recordings/NameRule.h"
#include "recordings/RecordingName.h"
#include "timeline/NamedStart.h"

#include <algorithm>
#include <map>
#include <utility>

namespace timeline {

namespace {

constexpr Duration Lookback = 2 * NanosPerHour;

struct HourFile {
    QString name;
    Instant named = 0;       // the start its name gives: the hour's start without minutes
    bool givesStart = false; // the name gives minutes
    bool skipped = false;    // the name's time does not occur; named is the time after it
    zendarc::Result<SourceLength> length = SourceLength{};
};

// The files the clock puts in one hour: those named for it, in name order, then those named
// for a time the clock skipped that reads as a time of this hour.
struct HourFiles {
    std::vector<HourFile> named;
    std::vector<HourFile> skipped;
};

struct Placed {
    QString name;
    Instant named = 0;
    Instant start = 0;
    zendarc::Result<SourceLength> length = SourceLength{};
    bool skipped = false;
    int order = 0;   // name order across the whole stretch, to break ties
    Instant end = 0; // a file that cannot be decoded: the end of the stretch it leaves
};

bool usable(const zendarc::Result<SourceLength>& length) {
    return length && length->usable();
}

Duration lengthOf(const zendarc::Result<SourceLength>& length) {
    return usable(length) ? durationOfFrames(length->frames, length->sampleRate) : 0;
}

// Where the name pins each file of an hour: the first at the start its name gives, a later
// one when its name gives a start that no earlier file of the hour gave. The others follow
// the file before them.
std::vector<std::optional<Instant>> pinnedStarts(const std::vector<HourFile>& files) {
    std::vector<std::optional<Instant>> pinned(files.size());
    std::vector<Instant> given;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].skipped || (i > 0 && !files[i].givesStart))
            continue;
        if (std::find(given.begin(), given.end(), files[i].named) != given.end())
            continue;
        given.push_back(files[i].named);
        pinned[i] = files[i].named;
    }
    return pinned;
}

// Places the files of one hour, in name order, by the rules in the header.
void placeHour(const std::vector<HourFile>& files, Instant hourStart, Instant nextHour,
               std::vector<Placed>& placed, std::vector<PlacementNote>& notes, int& order) {
    const std::vector<std::optional<Instant>> pinned = pinnedStarts(files);
    const std::size_t hourFirst = placed.size();
    Instant cursor = hourStart;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const HourFile& file = files[i];
        const Instant start =
            file.skipped ? std::max(file.named, cursor) : pinned[i].value_or(cursor);
        placed.push_back({file.name, file.named, start, file.length, file.skipped, order++});
        cursor = start + lengthOf(file.length);
        if (file.skipped)
            notes.push_back({PlacementNote::Reason::SkippedTime, file.name, file.named, start,
                             cursor, i > 0 && start > file.named ? files[i - 1].name : QString()});
        else if (file.givesStart && !pinned[i])
            notes.push_back({PlacementNote::Reason::SharedStart, file.name, file.named, start,
                             cursor, files[i - 1].name});
        if (usable(file.length))
            continue;
        // Where the files after an unreadable one begin is not known: they are placed to end
        // at the next known start when they fit between here and there.
        Duration rest = 0;
        Instant boundary = nextHour;
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (pinned[j]) {
                boundary = *pinned[j];
                break;
            }
            rest += lengthOf(files[j].length);
        }
        if (boundary - rest > cursor)
            cursor = boundary - rest;
        // Files that cannot be decoded one after the other share the stretch they leave.
        Placed& damaged = placed.back();
        damaged.end = cursor;
        if (i == 0 || pinned[i] || file.skipped || usable(files[i - 1].length))
            continue;
        const Instant runEnd = damaged.start;
        for (auto k = placed.size() - 1; k-- > hourFirst;) {
            if (usable(placed[k].length) || placed[k].end != runEnd)
                break;
            damaged.start = placed[k].start;
            placed[k].end = cursor;
        }
    }
}

} // namespace

// The source is held by reference and must outlive the builder.
TimelineBuilder::TimelineBuilder(QString folder, DurationSource& durations, LocalClock clock)
    : folder_(std::move(folder)), durations_(durations), clock_(std::move(clock)) {}

Timeline TimelineBuilder::buildDay(const QDate& date) const {
    return build(clock_.dayStart(date), clock_.dayStart(date.addDays(1)));
}

Timeline TimelineBuilder::build(Instant from, Instant to) const {
    std::vector<Placed> placed;
    std::vector<PlacementNote> notes;
    int order = 0;
    FileList list;
    list.setPath(folder_);
    const QDate firstDay = clock_.toLocal(from - Lookback).date();
    const QDate lastDay = clock_.toLocal(to).date();
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        list.setPattern(recordings::dayPattern(day));
        std::map<int, HourFiles> hours;
        for (const recordings::SkippedFile& file : list.skipped()) {
            const auto named = recordings::parse(file.name);
            if (!named || named->date != day)
                continue;
            const Instant hourStart = clock_.hourStart(day, named->hour);
            if (hourStart < to && hourStart >= from - Lookback)
                notes.push_back({PlacementNote::Reason::NotARecording, file.name, hourStart,
                                 hourStart, hourStart, file.reason});
        }
        for (const QString& name : list.names()) {
            const auto named = recordings::parse(name);
            if (!named || named->date != day)
                continue;
            const NamedStart start = namedStart(*named, clock_);
            const HourFile file{name, start.instant, named->minute.has_value(), start.skipped,
                                SourceLength{}};
            // A skipped time reads as a later time of the same day.
            if (start.skipped)
                hours[clock_.toLocal(start.instant).time().hour()].skipped.push_back(file);
            else
                hours[named->hour].named.push_back(file);
        }
        for (auto& [hour, hourFiles] : hours) {
            const Instant hourStart = clock_.hourStart(day, hour);
            const Instant nextHour =
                hour < 23 ? clock_.hourStart(day, hour + 1) : clock_.dayStart(day.addDays(1));
            if (hourStart >= to || hourStart < from - Lookback)
                continue;
            std::vector<HourFile> files = std::move(hourFiles.named);
            files.insert(files.end(), hourFiles.skipped.begin(), hourFiles.skipped.end());
            for (HourFile& file : files)
                file.length = durations_.lengthOf(NameRule::RecordingPath(folder_, file.name));
            placeHour(files, hourStart, nextHour, placed, notes, order);
        }
    }
    // A file named for its place goes before one read from a skipped time that starts with it.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.skipped != b.skipped ? b.skipped : a.order < b.order;
    });

    std::vector<TimelineEntry> audio;
    std::vector<UnreadableFile> unreadable;
    Instant covered = from - Lookback;
    QString coveredBy;
    for (const Placed& file : placed) {
        const QString path = NameRule::RecordingPath(folder_, file.name);
        if (!usable(file.length)) {
            const QString reason = file.length ? QStringLiteral("het bevat geen geluid")
                                               : QString::fromStdString(file.length.message());
            unreadable.push_back({path, file.name, file.start, reason, file.end});
            continue;
        }
        TimelineEntry entry;
        entry.kind = TimelineEntry::Kind::Audio;
        entry.path = path;
        entry.fileName = file.name;
        entry.sampleRate = file.length->sampleRate;
        entry.start = file.start;
        entry.endFrame = file.length->frames;
        entry.end = file.start + lengthOf(file.length);
        if (entry.start < covered)
            entry.firstFrame = framesIn(covered - entry.start, entry.sampleRate);
        if (entry.end <= covered || entry.firstFrame >= entry.endFrame) {
            notes.push_back({PlacementNote::Reason::Covered, file.name, file.named, file.start,
                             entry.end, coveredBy});
            continue;
        }
        entry.start = std::max(entry.start, covered);
        covered = entry.end;
        coveredBy = file.name;
        audio.push_back(std::move(entry));
    }
    return Timeline(from, to, std::move(audio), std::move(unreadable), std::move(notes));
}

} // namespace timeline
