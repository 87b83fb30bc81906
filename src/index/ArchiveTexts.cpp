#include "index/ArchiveTexts.h"

#include "units/DurationText.h"

namespace ArchiveTexts {

QString lengthText(std::int64_t milliseconds) {
    return units::minutesText(units::durationOfMilliseconds(milliseconds));
}

QString hourText(const HourSummary& summary, const HourRules& rules) {
    switch (summary.state) {
    case HourState::Whole:
        return QStringLiteral("Volledig: het hele uur is opgenomen");
    case HourState::Partial:
        if (summary.gap)
            return QStringLiteral("Gedeeltelijk: de opname heeft een onderbreking");
        return QStringLiteral("Gedeeltelijk: %1 van het uur opgenomen")
            .arg(lengthText(summary.lengthMs));
    case HourState::Silent:
        return QStringLiteral("Stil: %1 minuten onder %2 dB")
            .arg(summary.quietSeconds / 60)
            .arg(QuietRuns::levelDb(QuietRuns::ladderIndex(rules.silenceLevelDb)));
    case HourState::Damaged:
        return QStringLiteral("Beschadigd: de opname kan niet worden geopend");
    case HourState::Missing:
        return QStringLiteral("Ontbreekt: er is geen opname van dit uur");
    case HourState::Unknown:
        if (const QString why = unknownReason(summary); !why.isEmpty())
            return QStringLiteral("Onbekend: ") + why;
        break;
    }
    return {};
}

QString unknownReason(const HourSummary& summary) {
    switch (summary.unknown) {
    case UnknownReason::NotOver:
        return QStringLiteral("het uur is nog niet voorbij");
    case UnknownReason::FolderNotRead:
        return QStringLiteral("de opnamemap is nog niet gelezen");
    case UnknownReason::NotReadYet:
        return summary.files == 1
                   ? QStringLiteral("het bestand van dit uur is nog niet gelezen")
                   : QStringLiteral("de %1 bestanden van dit uur zijn nog niet alle gelezen")
                         .arg(summary.files);
    case UnknownReason::Changed:
        return QStringLiteral("een bestand van dit uur is veranderd en wordt opnieuw gelezen");
    case UnknownReason::None:
        break;
    }
    return {};
}

QString stateName(HourState state) {
    switch (state) {
    case HourState::Whole:
        return QStringLiteral("volledig");
    case HourState::Partial:
        return QStringLiteral("gedeeltelijk");
    case HourState::Silent:
        return QStringLiteral("stil");
    case HourState::Damaged:
        return QStringLiteral("beschadigd");
    case HourState::Missing:
        return QStringLiteral("ontbreekt");
    case HourState::Unknown:
        break;
    }
    return QStringLiteral("onbekend");
}

QString keptUntilText(const QDateTime& keptUntil) {
    return QStringLiteral("Bewaard tot ") + keptUntil.toString(QStringLiteral("dd-MM-yyyy HH:mm"));
}

QString retentionWarning(const QDateTime& keptUntil) {
    return QStringLiteral("Deze opname wordt op %1 verwijderd. Exporteer of brand haar nu.")
        .arg(keptUntil.toString(QStringLiteral("dd-MM-yyyy HH:mm")));
}

QString retentionOverdueWarning(const QDateTime& keptUntil) {
    return QStringLiteral("De bewaartermijn van deze opname is op %1 verlopen: zij kan elk "
                          "moment verwijderd worden. Exporteer of brand haar nu.")
        .arg(keptUntil.toString(QStringLiteral("dd-MM-yyyy HH:mm")));
}

QString dayText(DayState state, int wholeHours) {
    switch (state) {
    case DayState::Complete:
        return QStringLiteral("Dag compleet: alle 24 uren opgenomen");
    case DayState::Partial:
        // Silent hours are in this count too, as monthAvailability adds them to wholeHours.
        return QStringLiteral("Dag gedeeltelijk: %1 van de 24 uren volledig").arg(wholeHours);
    case DayState::Empty:
        return QStringLiteral("Dag leeg: geen opnames");
    case DayState::Unknown:
        break;
    }
    return {};
}

QString legend() {
    return QStringLiteral("Dagen: \u25CF compleet, \u25D0 gedeeltelijk, \u25CB leeg. "
                          "Uren: \u25CF volledig, \u25D0 gedeeltelijk, \u2015 stil, "
                          "\u2716 beschadigd, \u25CB ontbreekt.");
}

} // namespace ArchiveTexts
