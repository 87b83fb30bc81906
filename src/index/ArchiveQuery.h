// The archive's state per hour and per day, from the index: what the hour panels, the
// calendar and the command line's "hours" report show.
#pragma once

#include "index/ArchiveIndex.h"
#include "index/HourState.h"
#include "loudness/LoudnessFigures.h"

#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <optional>
#include <vector>

struct ArchiveRules {
    HourRules hours;
    std::optional<int> retentionDays; // none: the recorder's retention is not known
    QTimeZone zone = QTimeZone::systemTimeZone();
};

struct HourReport {
    int hour = 0;
    // State Unknown: not known yet, or the hour is not over at now; summary.unknown says
    // which, and summary.files counts the hour's files all the same.
    HourSummary summary;
    std::optional<QDateTime> keptUntil;
    // Of the hour's recordings together; nothing until every one is measured.
    std::optional<loudness::LoudnessFigures> loudness;
};

// The 24 hours of a day. checkFiles compares each file with its entry first (for the panels
// of the day on show; the calendar's month relies on the index's own watching).
std::array<HourReport, 24> hoursOfDay(const ArchiveIndex& index, const QDate& date,
                                      const ArchiveRules& rules, const QDateTime& now,
                                      bool checkFiles = true);

struct DayReport {
    QDate date;
    DayState state = DayState::Unknown; // Unknown also for days that have not begun at now
    int wholeHours = 0;
};

// Every day of the month; hours not yet over count as missing for the day.
std::vector<DayReport> monthAvailability(const ArchiveIndex& index, int year, int month,
                                         const ArchiveRules& rules, const QDateTime& now);
