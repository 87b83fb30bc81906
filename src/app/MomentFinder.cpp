#include "app/MomentFinder.h"

#include "recordings/RecordingName.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QRegularExpression>

MomentFinder::MomentFinder(timeline::DurationSource& durations, timeline::LocalClock clock)
    : durations_(durations), clock_(std::move(clock)) {}

MomentAnswer MomentFinder::find(const QString& folder, const QString& dateText,
                                const QString& timeText) const {
    const QString date = dateText.trimmed();
    const QString time = timeText.trimmed();
    if (!timeline::parseDate(date))
        return {std::nullopt, QStringLiteral("\"%1\" is geen bestaande datum. Typ de datum als "
                                             "dd-mm-jjjj, bijvoorbeeld 17-12-2026.")
                                  .arg(date)};
    // A time may carry the offset from UTC, to pick one of the two occurrences of a time
    // that the end of summer time repeats.
    static const QRegularExpression offset(QStringLiteral("[+-]\\d{2}:\\d{2}$"));
    if (!timeline::parseTimeOfDay(QString(time).remove(offset)))
        return {std::nullopt, QStringLiteral("\"%1\" is geen tijd van de dag. Typ de tijd als "
                                             "uu:mm of uu:mm:ss, bijvoorbeeld 08:57.")
                                  .arg(time)};
    const auto moment = timeline::parseMoment(date + u' ' + time, clock_);
    if (!moment)
        return {std::nullopt,
                QStringLiteral("%1 om %2 bestaat niet in deze tijdzone.").arg(date, time)};
    const timeline::Instant instant = moment->instant;
    const timeline::Timeline line = timeline::TimelineBuilder(folder, durations_, clock_)
                                        .build(instant, instant + timeline::NanosPerSecond);
    const auto position = line.locate(instant);
    const auto named = position ? recordings::parse(position->entry->fileName) : std::nullopt;
    if (!named)
        return {std::nullopt,
                QStringLiteral("Geen opname op %1 om %2.")
                    .arg(timeline::dateText(clock_.toLocal(instant).date()),
                         clock_.toLocal(instant).time().toString(QStringLiteral("HH:mm:ss")))};
    return {FoundMoment{named->date, named->hour, position->entry->fileName, position->frame}, {}};
}
