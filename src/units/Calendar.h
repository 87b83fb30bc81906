// Instants from a date and time of day on the UTC calendar (proleptic Gregorian), checked:
// a reading outside the years an Instant holds is refused, never wrapped round.
#pragma once

#include "units/Instant.h"

#include <cstdint>
#include <optional>

namespace units {

// The whole years whose every instant fits in an Instant (it reaches 1677-09-21 and
// 2262-04-11).
inline constexpr int FirstYear = 1678;
inline constexpr int LastYear = 2261;

constexpr bool holdsYear(int year) {
    return year >= FirstYear && year <= LastYear;
}

struct CivilTime {
    int year = 1970;
    int month = 1; // 1-12
    int day = 1;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Days from 1970-01-01 to the date (negative before it); the date must exist.
constexpr std::int64_t daysSinceEpoch(int year, int month, int day) {
    // Years counted from March, so that the leap day ends a year.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The instant at which a UTC clock shows the time; nothing for a year outside FirstYear to
// LastYear or a field outside its range (a day the month lacks, hour 24, second 60).
constexpr std::optional<Instant> utcInstant(const CivilTime& time) {
    if (!holdsYear(time.year) || time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > daysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 ||
        time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59 ||
        time.millisecond < 0 || time.millisecond > 999)
        return std::nullopt;
    return daysSinceEpoch(time.year, time.month, time.day) * NanosPerDay +
           time.hour * NanosPerHour + time.minute * NanosPerMinute + time.second * NanosPerSecond +
           durationOfMilliseconds(time.millisecond);
}

// The first and last instants of the years held.
inline constexpr Instant FirstHeldInstant = *utcInstant({FirstYear, 1, 1});
inline constexpr Instant LastHeldInstant = *utcInstant({LastYear, 12, 31, 23, 59, 59, 999});

} // namespace units
