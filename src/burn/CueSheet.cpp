#include "burn/CueSheet.h"

#include "burn/CdText.h"
#include "units/CdUnits.h"

namespace cuesheet {

QString msf(std::int64_t sectors) {
    const std::int64_t frames = sectors % units::cd::SectorsPerSecond;
    const std::int64_t seconds = sectors / units::cd::SectorsPerSecond % 60;
    const std::int64_t minutes = sectors / units::cd::SectorsPerSecond / 60;
    return QStringLiteral("%1:%2:%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(frames, 2, 10, QLatin1Char('0'));
}

QString sessionText(const QString& binName, int session, const std::vector<Track>& tracks,
                    const DiscText& disc) {
    QString text = QStringLiteral("REM SESSION %1\n").arg(session, 2, 10, QLatin1Char('0'));
    if (session == 1) {
        if (!disc.performer.isEmpty())
            text += QStringLiteral("PERFORMER %1\n").arg(cdtext::cueQuoted(disc.performer));
        if (!disc.title.isEmpty())
            text += QStringLiteral("TITLE %1\n").arg(cdtext::cueQuoted(disc.title));
        text += QStringLiteral("FILE \"%1\" BINARY\n").arg(binName);
    }
    for (const Track& track : tracks) {
        text += QStringLiteral("  TRACK %1 AUDIO\n").arg(track.number, 2, 10, QLatin1Char('0'));
        if (!track.title.isEmpty())
            text += QStringLiteral("    TITLE %1\n").arg(cdtext::cueQuoted(track.title));
        // Written only for a track with a pause: a gapStart of 1000 and a start of 1150 give INDEX
        // 00 at 00:13:25 and INDEX 01 at 00:15:25.
        if (track.gapStart < track.start)
            text += QStringLiteral("    INDEX 00 %1\n").arg(msf(track.gapStart));
        text += QStringLiteral("    INDEX 01 %1\n").arg(msf(track.start));
    }
    return text;
}

} // namespace cuesheet
