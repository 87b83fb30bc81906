#include "index/LoudnessSettings.h"

#include "settings/ZendarcSettings.h"

#include <cmath>
#include <optional>

namespace LoudnessSettings {

namespace {

std::optional<double> decibels(const QString& text, ZendarcSettings::ArchiveKey key, double lowest,
                               double highest, const QString& instead, QStringList& ignored) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString number = trimmed;
    number.replace(u',', u'.');
    number.replace(QChar(0x2212), u'-');
    bool ok = false;
    const double value = number.toDouble(&ok);
    ok = ok && std::isfinite(value);
    if (ok && value >= lowest && value <= highest)
        return value;
    const QString why =
        ok ? QStringLiteral("het ligt niet tussen %1 en %2").arg(lowest).arg(highest)
           : QStringLiteral("het is geen getal");
    ignored.append(QStringLiteral("De waarde \"%1\" van %2 is genegeerd: %3. %4")
                       .arg(trimmed, ZendarcSettings::placeOf(key), why, instead));
    return std::nullopt;
}

} // namespace

Reading read(const ZendarcSettings& settings) {
    using Key = ZendarcSettings::ArchiveKey;
    Reading reading;
    LoudnessLimits& limits = reading.limits;
    if (const auto target = decibels(settings.loudnessTarget, Key::LoudnessTarget, -70.0, 0.0,
                                     QStringLiteral("Het doel is %1 LUFS.").arg(limits.targetLufs),
                                     reading.ignored))
        limits.targetLufs = *target;
    if (const auto limit =
            decibels(settings.truePeakLimit, Key::TruePeakLimit, -20.0, 3.0,
                     QStringLiteral("De piekgrens is %1 dBTP.").arg(limits.truePeakLimitDbtp),
                     reading.ignored))
        limits.truePeakLimitDbtp = *limit;
    return reading;
}

} // namespace LoudnessSettings
