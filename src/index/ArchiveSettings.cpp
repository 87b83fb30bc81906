#include "index/ArchiveSettings.h"

#include "settings/ZendarcSettings.h"

namespace ArchiveSettings {

namespace {

struct Range {
    int lowest;
    int highest;
};

// The value when the text is a whole number within range; otherwise nothing, and a sentence
// on why the text was ignored and what holds instead.
std::optional<int> number(const QString& text, ZendarcSettings::ArchiveKey key, Range range,
                          const QString& instead, QStringList& ignored) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (ok && value >= range.lowest && value <= range.highest)
        return value;
    const QString why =
        ok ? QStringLiteral("het ligt niet tussen %1 en %2").arg(range.lowest).arg(range.highest)
           : QStringLiteral("het is geen geheel getal");
    ignored.append(QStringLiteral("De waarde \"%1\" van %2 is genegeerd: %3. %4")
                       .arg(trimmed, ZendarcSettings::placeOf(key), why, instead));
    return std::nullopt;
}

} // namespace

Reading read(const ZendarcSettings& settings) {
    using Key = ZendarcSettings::ArchiveKey;
    Reading reading;
    ArchiveRules& rules = reading.rules;
    // 0 is the documented way to say the retention is not known.
    if (const auto days =
            number(settings.retentionDays, Key::RetentionDays, {0, 36500},
                   QStringLiteral("Er worden geen bewaardata getoond."), reading.ignored);
        days && *days > 0)
        rules.retentionDays = days;
    if (const auto minutes = number(settings.silenceMinutes, Key::SilenceMinutes, {1, 60},
                                    QStringLiteral("Een uur is stil na meer dan %1 minuten stilte.")
                                        .arg(rules.hours.silenceMinutes),
                                    reading.ignored))
        rules.hours.silenceMinutes = *minutes;
    if (const auto level =
            number(settings.silenceLevel, Key::SilenceLevel, {-90, -30},
                   QStringLiteral("Stilte is onder %1 dB.").arg(rules.hours.silenceLevelDb),
                   reading.ignored))
        rules.hours.silenceLevelDb = *level;
    return reading;
}

} // namespace ArchiveSettings
