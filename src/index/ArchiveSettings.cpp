/*
 * Turns each settings text into a number within its range and writes it over the default in
 * ArchiveRules; a text that fails leaves the default.
 */
#include "index/ArchiveSettings.h"

namespace ArchiveSettings {

namespace {

std::optional<int> number(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Out of range is refused, not clamped: "0" days gives no retention, and "10 min" already
    // fails in toInt.
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

ArchiveRules rules(const QString& retentionDays, const QString& silenceMinutes,
                   const QString& silenceLevelDb) {
    ArchiveRules rules;
    if (const auto days = number(retentionDays, 1, 36500))
        rules.retentionDays = days;
    if (const auto minutes = number(silenceMinutes, 1, 60))
        rules.hours.silenceMinutes = *minutes;
    if (const auto level = number(silenceLevelDb, -90, -30))
        rules.hours.silenceLevelDb = *level;
    return rules;
}

} // namespace ArchiveSettings
