#include "burn/CdText.h"

#include "recordings/RecordingName.h"
#include "timeline/ClockText.h"
#include "timeline/LocalClock.h"
#include "timeline/NamedStart.h"

#include <QFileInfo>
#include <QTime>
#include <algorithm>

namespace cdtext {

namespace {

constexpr int CdFramesPerSecond = 44100;
constexpr int PackTextBytes = 12;

std::optional<recordings::RecordingName> recordingName(const QString& path) {
    return recordings::parse(QFileInfo(path).fileName());
}

// "HH:mm" of the instant, with the zone's abbreviation ("02:00 CET") when the clock shows
// that minute twice that day, in the hour repeated when summer time ends.
QString clockMinute(timeline::Instant instant, const timeline::LocalClock& clock) {
    const QDateTime local = clock.toLocal(instant);
    const QTime minute(local.time().hour(), local.time().minute());
    const QString text = minute.toString(QStringLiteral("HH:mm"));
    if (clock.occurrences(local.date(), minute).size() < 2)
        return text;
    return text + QLatin1Char(' ') + clock.zone().abbreviation(local);
}

} // namespace

QString latin1Text(const QString& text, int maxChars) {
    QString result;
    const QList<uint> codePoints = text.normalized(QString::NormalizationForm_C).toUcs4();
    for (const uint codePoint : codePoints) {
        if (result.size() >= maxChars)
            break;
        if (codePoint < 0x20 || codePoint == 0x7f || (codePoint >= 0x80 && codePoint < 0xa0))
            result += QLatin1Char(' ');
        else if (codePoint <= 0xff)
            result += QChar(static_cast<char16_t>(codePoint));
        else
            result += QLatin1Char('?');
    }
    return result;
}

QString trackTitle(const QString& path, std::int64_t frames, const timeline::LocalClock& clock) {
    const std::optional<recordings::RecordingName> named = recordingName(path);
    if (!named)
        return QFileInfo(path).completeBaseName();
    const timeline::Instant start = timeline::namedStart(*named, clock).instant;
    // The end to the nearest minute: a recording of 59:59.98 ends at the full hour.
    const timeline::Instant end = start + timeline::durationOfFrames(frames, CdFramesPerSecond) +
                                  30 * timeline::NanosPerSecond;
    return QStringLiteral("%1 %2-%3")
        .arg(timeline::dateText(named->date), clockMinute(start, clock), clockMinute(end, clock));
}

QString trackTitle(const QString& path, std::int64_t frames) {
    return trackTitle(path, frames, timeline::LocalClock());
}

DiscText discText(const QString& station, const QStringList& files,
                  const std::vector<std::int64_t>& frames, const QDate& writeDate, int discInSet,
                  int discsInSet) {
    DiscText text;
    QDate date = writeDate;
    for (const QString& file : files)
        if (const std::optional<recordings::RecordingName> named = recordingName(file)) {
            date = named->date;
            break;
        }
    text.performer = latin1Text(station.trimmed(), MaxTitleChars);
    // The performer is given for the disc only; each track adds an empty entry.
    const int performerBytes =
        text.performer.isEmpty() ? 0 : static_cast<int>(text.performer.size() + 1 + files.size());
    const int performerPacks = (performerBytes + PackTextBytes - 1) / PackTextBytes;
    const int titleBytes = BlockTextBytes - performerPacks * PackTextBytes;
    const int titleChars =
        std::clamp(titleBytes / static_cast<int>(files.size() + 1) - 1, 1, MaxTitleChars);
    const QString dateText = timeline::dateText(date);
    const QString setTail =
        discsInSet > 0 ? QStringLiteral(" (schijf %1 van %2)").arg(discInSet).arg(discsInSet)
                       : QString();
    text.title = latin1Text(text.performer.isEmpty() ? dateText
                                                     : text.performer + QLatin1Char(' ') + dateText,
                            std::max(1, titleChars - static_cast<int>(setTail.size()))) +
                 setTail;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::int64_t trackFrames =
            i < static_cast<qsizetype>(frames.size()) ? frames[static_cast<std::size_t>(i)] : 0;
        text.trackTitles.append(latin1Text(trackTitle(files[i], trackFrames), titleChars));
    }
    return text;
}

QString cueQuoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace cdtext
