#include "cdwriter/rules/WriteProgressTexts.h"

#include <algorithm>

namespace WriteProgressTexts {

QString trackName(const QString& prefix, int currentTrack) {
    return prefix + QStringLiteral("%1").arg(currentTrack + 1, 2, 10, QLatin1Char('0'));
}

std::optional<WriteCaption> writeCaption(int writeMethod, int writeMode) {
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

int clampPercent(int percent) {
    return std::clamp(percent, 0, 100);
}

} // namespace WriteProgressTexts
