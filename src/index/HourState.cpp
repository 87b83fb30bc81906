/*
 * Reduces the entries of an hour to one summary and state, and 24 such states to the state of a
 * day. Both work by order: the first rule that fits decides.
 */
#include "index/HourState.h"

#include <algorithm>

HourSummary summariseHour(const std::vector<IndexEntry>& entries, const HourRules& rules) {
    HourSummary summary;
    summary.files = static_cast<int>(entries.size());
    if (entries.empty()) {
        summary.state = HourState::Missing;
        return summary;
    }
    const auto level = static_cast<std::size_t>(QuietRuns::ladderIndex(rules.silenceLevelDb));
    bool anyOpens = false;
    for (const IndexEntry& entry : entries) {
        if (!entry.openable) {
            // The file adds no length, but its hour can no longer be Whole, even if the others
            // fill it.
            summary.gap = true;
            continue;
        }
        anyOpens = true;
        summary.lengthMs += entry.durationMs();
        summary.gap = summary.gap || entry.gapInside;
        // The longest run, not the sum: quiet runs of 6 minutes in two files stay 360 seconds.
        summary.quietSeconds = std::max<int>(summary.quietSeconds, entry.quietRuns[level]);
    }
    // With the default rules 3,539,999 ms is Partial and 3,540,000 ms is long enough; exactly 600
    // quiet seconds is still Whole, 601 is Silent.
    if (!anyOpens)
        summary.state = HourState::Damaged;
    else if (summary.gap || summary.lengthMs < std::int64_t(rules.wholeMinutes) * 60'000)
        summary.state = HourState::Partial;
    else if (summary.quietSeconds > rules.silenceMinutes * 60)
        summary.state = HourState::Silent;
    else
        summary.state = HourState::Whole;
    return summary;
}

DayState dayState(const std::array<HourState, 24>& hours) {
    // Must come first, or a day still being read would pass for Partial.
    if (std::any_of(hours.begin(), hours.end(),
                    [](HourState state) { return state == HourState::Unknown; }))
        return DayState::Unknown;
    if (std::all_of(hours.begin(), hours.end(), [](HourState state) {
            return state == HourState::Whole || state == HourState::Silent;
        }))
        return DayState::Complete;
    if (std::all_of(hours.begin(), hours.end(),
                    [](HourState state) { return state == HourState::Missing; }))
        return DayState::Empty;
    return DayState::Partial;
}
