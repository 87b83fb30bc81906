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
    zendarc::Result<SourceLength> length = SourceLength{};
};

struct Placed {
    QString name;
    Instant named = 0;
    Instant start = 0;
    zendarc::Result<SourceLength> length = SourceLength{};
    int order = 0; // name order across the whole stretch, to break ties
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
        if (i > 0 && !files[i].givesStart)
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
    Instant cursor = hourStart;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const HourFile& file = files[i];
        const Instant start = pinned[i].value_or(cursor);
        placed.push_back({file.name, file.named, start, file.length, order++});
        cursor = start + lengthOf(file.length);
        if (file.givesStart && !pinned[i])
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
    }
}

} // namespace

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
        std::map<int, std::vector<HourFile>> hours;
        for (const QString& name : list.names()) {
            const auto named = recordings::parse(name);
            if (!named || named->date != day)
                continue;
            hours[named->hour].push_back({name, namedStart(*named, clock_).instant,
                                          named->minute.has_value(), SourceLength{}});
        }
        for (auto& [hour, files] : hours) {
            const Instant hourStart = clock_.hourStart(day, hour);
            const Instant nextHour =
                hour < 23 ? clock_.hourStart(day, hour + 1) : clock_.dayStart(day.addDays(1));
            if (hourStart >= to || hourStart < from - Lookback)
                continue;
            for (HourFile& file : files)
                file.length = durations_.lengthOf(NameRule::RecordingPath(folder_, file.name));
            placeHour(files, hourStart, nextHour, placed, notes, order);
        }
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.start != b.start ? a.start < b.start : a.order < b.order;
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
            unreadable.push_back({path, file.name, file.start, reason});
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
