#include "archive/TypedSelection.h"

#include "timeline/ClockText.h"

#include <QRegularExpression>
#include <array>
#include <cstdlib>
#include <vector>

using timeline::Instant;

namespace {

// The instant a typed start or end means, near the instant the field showed.
std::optional<Instant> typedInstant(const QString& text, Instant near,
                                    const timeline::LocalClock& clock) {
    if (const auto moment = timeline::parseMoment(text, clock))
        return moment->instant;
    const auto time = timeline::parseTimeOfDay(text);
    if (!time)
        return std::nullopt;
    const QDate day = clock.toLocal(near).date();
    std::optional<Instant> nearest;
    for (const QDate& date : std::array{day.addDays(-1), day, day.addDays(1)}) {
        // A repeated time has two instants, a skipped one the instant the clock skips to.
        std::vector<Instant> candidates = clock.occurrences(date, *time);
        if (candidates.empty())
            candidates.push_back(clock.instantOf(date, *time));
        for (const Instant candidate : candidates)
            if (!nearest || std::llabs(candidate - near) < std::llabs(*nearest - near))
                nearest = candidate;
    }
    return nearest;
}

QString momentText(Instant instant, const timeline::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock);
}

} // namespace

std::optional<timeline::Duration> parseTypedLength(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(?:(\\d+):)?(\\d{1,2}):)?(\\d{1,2})(?:[.,](\\d{1,3}))?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const bool hasMinutes = match.capturedLength(2) > 0;
    const qint64 hours = match.captured(1).toLongLong();
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).toLongLong();
    // "90" alone is ninety seconds; after minutes the seconds and minutes stay below 60.
    if (hasMinutes && (seconds > 59 || (match.capturedLength(1) > 0 && minutes > 59)))
        return std::nullopt;
    if (hours > 99'999)
        return std::nullopt;
    QString fraction = match.captured(4);
    while (!fraction.isEmpty() && fraction.size() < 3)
        fraction.append(u'0');
    return ((hours * 60 + minutes) * 60 + seconds) * timeline::NanosPerSecond +
           fraction.toLongLong() * timeline::NanosPerMillisecond;
}

TypedRange readTypedSelection(SelectionField field, const QString& text, const ClockRange& current,
                              const timeline::LocalClock& clock) {
    const QString typed = text.trimmed();
    if (field == SelectionField::Length) {
        const auto length = parseTypedLength(typed);
        if (!length)
            return {std::nullopt,
                    QStringLiteral("\"%1\" is geen lengte. Typ de lengte als uu:mm:ss.mmm, "
                                   "mm:ss of ss, bijvoorbeeld 00:02:30.")
                        .arg(typed)};
        return {ClockRange{current.from, current.from + *length}, {}};
    }
    const bool begin = field == SelectionField::Begin;
    const auto instant = typedInstant(typed, begin ? current.from : current.to, clock);
    if (!instant)
        return {std::nullopt, QStringLiteral("\"%1\" is geen tijd. Typ de tijd als uu:mm:ss.mmm, "
                                             "of met de datum ervoor als dd-mm-jjjj uu:mm:ss.")
                                  .arg(typed)};
    if (begin)
        return {ClockRange{*instant, std::max(*instant, current.to)}, {}};
    if (*instant < current.from)
        return {std::nullopt,
                QStringLiteral("Het einde (%1) ligt voor het begin (%2) van de "
                               "selectie; typ een later einde of eerst een vroeger "
                               "begin.")
                    .arg(momentText(*instant, clock), momentText(current.from, clock))};
    return {ClockRange{current.from, *instant}, {}};
}
