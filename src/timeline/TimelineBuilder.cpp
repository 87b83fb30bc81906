#include "timeline/TimelineBuilder.h"

#include "recordings/FileList.h"
#include "recordings/NameRule.h"
#include "recordings/RecordingName.h"

#include <algorithm>
#include <map>
#include <utility>

namespace timeline {

namespace {

constexpr Duration Lookback = 2 * NanosPerHour;

struct HourFile {
    QString name;
    std::optional<int> secondsAfterHour;
    zendarc::Result<SourceLength> length = SourceLength{};
};

struct Placed {
    QString name;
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

// Places the files of one hour, in name order, by the rules in the header.
void placeHour(const std::vector<HourFile>& files, Instant hourStart, Instant nextHour,
               std::vector<Placed>& placed, int& order) {
    Instant cursor = hourStart;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const HourFile& file = files[i];
        Instant start = cursor;
        if (file.secondsAfterHour)
            start = hourStart + Instant{*file.secondsAfterHour} * NanosPerSecond;
        else if (i == 0)
            start = hourStart;
        placed.push_back({file.name, start, file.length, order++});
        cursor = start + lengthOf(file.length);
        if (usable(file.length))
            continue;
        // Where the files after an unreadable one begin is not known: they are placed to end
        // at the next known start when they fit between here and there.
        Duration rest = 0;
        Instant boundary = nextHour;
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (files[j].secondsAfterHour) {
                boundary = hourStart + Instant{*files[j].secondsAfterHour} * NanosPerSecond;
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
            hours[named->hour].push_back({name, named->secondsAfterHour(), SourceLength{}});
        }
        for (auto& [hour, files] : hours) {
            const Instant hourStart = clock_.hourStart(day, hour);
            const Instant nextHour =
                hour < 23 ? clock_.hourStart(day, hour + 1) : clock_.dayStart(day.addDays(1));
            if (hourStart >= to || hourStart < from - Lookback)
                continue;
            for (HourFile& file : files)
                file.length = durations_.lengthOf(NameRule::RecordingPath(folder_, file.name));
            placeHour(files, hourStart, nextHour, placed, order);
        }
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.start != b.start ? a.start < b.start : a.order < b.order;
    });

    std::vector<TimelineEntry> audio;
    std::vector<UnreadableFile> unreadable;
    Instant covered = from - Lookback;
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
        if (entry.end <= covered)
            continue;
        if (entry.start < covered) {
            entry.firstFrame = framesIn(covered - entry.start, entry.sampleRate);
            entry.start = covered;
            if (entry.firstFrame >= entry.endFrame)
                continue;
        }
        covered = entry.end;
        audio.push_back(std::move(entry));
    }
    return Timeline(from, to, std::move(audio), std::move(unreadable));
}

} // namespace timeline
