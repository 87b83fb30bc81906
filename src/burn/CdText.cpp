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

// "HH:mm" of the instant, "HH:mm:ss" when it is not on a whole minute, with the zone's
// abbreviation ("02:00 CET") when the clock shows that time twice that day, in the hour
// repeated when summer time ends.
QString clockTime(timeline::Instant instant, const timeline::LocalClock& clock) {
    const QDateTime local = clock.toLocal(instant);
    const QTime time(local.time().hour(), local.time().minute(), local.time().second());
    const QString text =
        time.toString(time.second() == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    if (clock.occurrences(local.date(), time).size() < 2)
        return text;
    return text + QLatin1Char(' ') + clock.zone().abbreviation(local);
}

// The instant to the nearest second: a recording of 59:59.98 ends at the full hour.
timeline::Instant nearestSecond(timeline::Instant instant) {
    const timeline::Instant shifted = instant + timeline::NanosPerSecond / 2;
    return shifted - (shifted % timeline::NanosPerSecond + timeline::NanosPerSecond) %
                         timeline::NanosPerSecond;
}

} // namespace

QString latin1Text(const QString& text, int maxChars) {
    QString result;
    // UCS-4 makes a character outside the basic plane one "?" instead of one for each surrogate.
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
    const timeline::Instant end =
        nearestSecond(start + timeline::durationOfFrames(frames, CdFramesPerSecond));
    return QStringLiteral("%1 %2-%3")
        .arg(timeline::dateText(named->date), clockTime(start, clock), clockTime(end, clock));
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
    int trackBytes = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::int64_t trackFrames =
            i < static_cast<qsizetype>(frames.size()) ? frames[static_cast<std::size_t>(i)] : 0;
        text.trackTitles.append(latin1Text(trackTitle(files[i], trackFrames), titleChars));
        trackBytes += static_cast<int>(text.trackTitles.last().size()) + 1;
    }
    // The disc's title takes the room the tracks leave; the station's name gives way, the
    // date and the disc's number in its set stay whole.
    const int discTitleChars =
        std::clamp(titleBytes - trackBytes - 1, titleChars, static_cast<int>(MaxTitleChars));
    const QString tail =
        timeline::dateText(date) +
        (discsInSet > 0 ? QStringLiteral(" (schijf %1 van %2)").arg(discInSet).arg(discsInSet)
                        : QString());
    const QString stationPart =
        latin1Text(text.performer, discTitleChars - static_cast<int>(tail.size()) - 1).trimmed();
    text.title = stationPart.isEmpty() ? tail : stationPart + QLatin1Char(' ') + tail;
    return text;
}

QString cueQuoted(const QString& text) {
    // CUE readers know no escapes: cdrdao refuses \" and libcue shows it as it stands, and a
    // backslash before the closing quote hides that quote from both.
    QString readable = text;
    readable.replace(QLatin1Char('"'), QLatin1Char('\''));
    readable.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QLatin1Char('"') + readable + QLatin1Char('"');
}

} // namespace cdtext
