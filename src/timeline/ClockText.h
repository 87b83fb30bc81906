// Dates, times of day and lengths as the user reads and types them. Dates are written as
// the calendar shows them, "dd-mm-yyyy"; typed dates may also be ISO "yyyy-mm-dd". Times
// of day are "hh:mm", "hh:mm:ss" or "hh:mm:ss.mmm" on a 24-hour clock. Only dates of the
// years an Instant holds (units::FirstYear to units::LastYear) are read.
#pragma once

#include "timeline/LocalClock.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace timeline {

std::optional<QDate> parseDate(const QString& text);
// True when text starts with a date in one of the forms read whose year lies outside the
// years held: the reason parseDate and parseMoment refuse it.
bool isOutsideYears(const QString& text);
std::optional<QTime> parseTimeOfDay(const QString& text);
// A date and a time of day separated by blanks ("17-12-2026 08:57"), read as local time.
// The time may carry the offset from UTC ("02:30+01:00"), which picks one of the two
// occurrences of a repeated time and must be the offset in force then.
struct TypedMoment {
    Instant instant = 0;
    // The time occurs twice that day and no offset was given: the first is taken.
    bool repeated = false;
    // The time does not occur that day (summer time starts): the instant is the time the
    // clock shows that long after the change (02:30 is 03:30).
    bool skipped = false;
};
std::optional<TypedMoment> parseMoment(const QString& text, const LocalClock& clock);
std::optional<Instant> parseDateTime(const QString& text, const LocalClock& clock);

QString dateText(const QDate& date);
// "hh:mm:ss.mmm" of the local time at the instant.
QString timeText(Instant instant, const LocalClock& clock);
// "dd-mm-yyyy hh:mm:ss.mmm" and the offset from UTC, "+01:00".
QString dateTimeText(Instant instant, const LocalClock& clock);
QString offsetText(Instant instant, const LocalClock& clock);
// A length as "hh:mm:ss.mmm"; the hours go past 24 when they must. length >= 0.
QString lengthText(Duration length);

} // namespace timeline
