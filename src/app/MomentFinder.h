// "Ga naar tijd": turns a typed date and time of day into the recording that sounds then
// and the frame of it, by the timeline of the recordings folder, or into a Dutch text
// saying why there is none. The local time zone's rules apply: a time skipped when summer
// time starts reads as the hour after it, a repeated one as its first occurrence.
#pragma once

#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

struct FoundMoment {
    QDate date; // the date and hour whose files hold the recording, by its name
    int hour = 0;
    QString fileName;
    std::int64_t frame = 0;
};

struct MomentAnswer {
    std::optional<FoundMoment> found;
    QString message; // when nothing was found: why, for the user
};

class MomentFinder {
public:
    MomentFinder(timeline::DurationSource& durations, timeline::LocalClock clock);

    MomentAnswer find(const QString& folder, const QString& dateText,
                      const QString& timeText) const;

private:
    timeline::DurationSource& durations_;
    timeline::LocalClock clock_;
};
