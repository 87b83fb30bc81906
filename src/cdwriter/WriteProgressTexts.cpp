/*
 * Stateless functions turn the writer's codes, flags and times into Dutch display texts and small
 * decisions. Codes outside the known cases give nullopt, which leaves the choice of what to show
 * to the caller.
 */
#include "cdwriter/WriteProgressTexts.h"

#include <algorithm>
#include <cstdlib>

namespace WriteProgressTexts {

QString trackName(const QString& prefix, int currentTrack) {
    // The width of 2 is a minimum: index 8 gives "09", index 9 gives "10" and index 99 gives
    // "100".
    return prefix + QStringLiteral("%1").arg(currentTrack + 1, 2, 10, QLatin1Char('0'));
}

std::optional<WriteCaption> writeCaption(int writeMethod, int writeMode) {
    // A non-zero method decides alone; the mode is looked at for method 0.
    if (writeMethod != 0)
        return WriteCaption{QStringLiteral("Schrijft (METHOD) ") + QString::number(writeMethod) +
                                QStringLiteral(")"),
                            true};
    switch (writeMode) {
    case 0:
        return WriteCaption{QStringLiteral("Schrijft (AUTO)"), true};
    case 1:
        return WriteCaption{QStringLiteral("Schrijft (Session-At-Once)"), false};
    case 2:
        return WriteCaption{QStringLiteral("Schrijft (Disc-At-Once)"), false};
    default:
        return std::nullopt;
    }
}

std::optional<QString> writeStatus(int writePhase, bool perTrackDisplay, const QString& trackFile,
                                   const QString& trackName) {
    switch (writePhase) {
    case 0:
        return QStringLiteral("Analyseert : ") + trackFile;
    case 1:
        return perTrackDisplay ? QStringLiteral("Leest : ") + trackFile
                               : QStringLiteral("Bestanden in geheugen schrijven");
    case 2:
        return perTrackDisplay ? QStringLiteral("Schrijft : ") + trackFile
                               : QStringLiteral("Schrijft : Audio sessie");
    case 3:
        return QStringLiteral("Sluit : ") + trackName;
    default:
        return std::nullopt;
    }
}

QString closingText(bool finalizeRequested) {
    return finalizeRequested ? QStringLiteral("De CD wordt afgesloten, even geduld AUB...")
                             : QStringLiteral("De sessie wordt afgesloten, even geduld AUB...");
}

QString elapsedText(qint64 milliseconds) {
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const auto field = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    // 3725000 ms are 3725 s: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "01:02:05". Hours
    // are not wrapped, so 100 hours show as "100:00:00".
    return field(seconds / 3600) + QLatin1Char(':') + field(seconds / 60 % 60) + QLatin1Char(':') +
           field(seconds % 60);
}

int clampPercent(int percent) {
    return std::clamp(percent, 0, 100);
}

bool blinkDue(const QDateTime& lastBlink, const QDateTime& now) {
    // 999 ms give 0 and 1000 ms give 1. llabs makes a clock that was set back count like one that
    // moved ahead.
    const qint64 secondsField =
        lastBlink.isValid() ? std::llabs(lastBlink.msecsTo(now)) / 1000 % 60 : now.time().second();
    return secondsField >= 1;
}

} // namespace WriteProgressTexts
