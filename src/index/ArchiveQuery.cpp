#include "index/ArchiveQuery.h"

#include "index/IndexLoudness.h"
#include "index/Retention.h"

namespace {

bool hourIsOver(const QDate& date, int hour, const ArchiveRules& rules, const QDateTime& now) {
    return Retention::hourEnd({date, hour}, rules.zone) <= now;
}

} // namespace

std::array<HourReport, 24> hoursOfDay(const ArchiveIndex& index, const QDate& date,
                                      const ArchiveRules& rules, const QDateTime& now,
                                      bool checkFiles) {
    std::array<HourReport, 24> reports;
    IndexLoudness loudness(index);
    for (int hour = 0; hour < 24; ++hour) {
        HourReport& report = reports[static_cast<std::size_t>(hour)];
        report.hour = hour;
        const bool over = hourIsOver(date, hour, rules, now);
        const ArchiveIndex::HourLookup found = index.lookUpHour(date, hour, checkFiles && over);
        if (!over || !found.entries) {
            report.summary.files = found.files;
            report.summary.unknown = over ? found.unknown : UnknownReason::NotOver;
            continue;
        }
        report.summary = summariseHour(*found.entries, rules.hours);
        if (report.summary.state != HourState::Missing)
            report.keptUntil = Retention::keptUntil({date, hour}, rules.retentionDays, rules.zone);
        report.loudness = loudness.together(*found.entries);
    }
    return reports;
}

std::vector<DayReport> monthAvailability(const ArchiveIndex& index, int year, int month,
                                         const ArchiveRules& rules, const QDateTime& now) {
    std::vector<DayReport> days;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return days;
    // The day is taken in the archive's zone: 23:30 UTC is already tomorrow at UTC+1.
    const QDate today = now.toTimeZone(rules.zone).date();
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        DayReport report;
        report.date = QDate(year, month, day);
        if (report.date <= today) {
            std::array<HourState, 24> states{};
            const auto hours = hoursOfDay(index, report.date, rules, now, false);
            for (int hour = 0; hour < 24; ++hour) {
                const HourReport& hourReport = hours[static_cast<std::size_t>(hour)];
                HourState state = hourReport.summary.state;
                // dayState gives Unknown as soon as one hour is, so without this today would stay
                // Unknown until its last hour ends. An hour that is over but not indexed stays
                // Unknown.
                if (state == HourState::Unknown && !hourIsOver(report.date, hour, rules, now))
                    state = HourState::Missing;
                states[static_cast<std::size_t>(hour)] = state;
                if (state == HourState::Whole || state == HourState::Silent)
                    ++report.wholeHours;
            }
            report.state = dayState(states);
        }
        days.push_back(report);
    }
    return days;
}
