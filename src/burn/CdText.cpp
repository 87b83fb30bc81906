#include "CdText.h"

#include "ClockText.h"
#include "LocalClock.h"
#include "RecordingNames.h"

#include <QFileInfo>
#include <QTime>
#include <algorithm>

namespace cdtext {

namespace {

constexpr int CdFramesPerSecond = 44100;
constexpr int PackTextBytes = 12;

std::optional<timeline::NamedStart> recordingStart(const QString& path) {
    return timeline::parseRecordingName(QFileInfo(path).fileName());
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

QString trackTitle(const QString& path, std::int64_t frames) {
    const std::optional<timeline::NamedStart> named = recordingStart(path);
    if (!named)
        return QFileInfo(path).completeBaseName();
    const timeline::LocalClock clock;
    const QTime startTime = QTime(named->hour, 0).addSecs(named->secondsAfterHour.value_or(0));
    const timeline::Instant start = clock.instantOf(named->date, startTime);
    // The end to the nearest minute: a recording of 59:59.98 ends at the full hour.
    const timeline::Instant end = start + timeline::durationOfFrames(frames, CdFramesPerSecond) +
                                  30 * timeline::NanosPerSecond;
    return QStringLiteral("%1 %2-%3")
        .arg(timeline::dateText(named->date),
             clock.toLocal(start).time().toString(QStringLiteral("HH:mm")),
             clock.toLocal(end).time().toString(QStringLiteral("HH:mm")));
}

DiscText discText(const QString& station, const QStringList& files,
                  const std::vector<std::int64_t>& frames, const QDate& writeDate) {
    DiscText text;
    QDate date = writeDate;
    for (const QString& file : files)
        if (const std::optional<timeline::NamedStart> named = recordingStart(file)) {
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
    text.title = latin1Text(text.performer.isEmpty() ? dateText
                                                     : text.performer + QLatin1Char(' ') + dateText,
                            titleChars);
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
