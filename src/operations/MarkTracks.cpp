#include "operations/MarkTracks.h"

#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"
#include "usermarks/MarkList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace operations {

namespace {

// The longest CD-TEXT title, which the burn component also cuts titles to.
constexpr int LongestTitle = 80;

zendarc::Failure badRequest(const QString& message) {
    return zendarc::withKind(zendarc::failure(message), zendarc::FailureKind::BadRequest);
}

QString markName(const usermarks::Mark& mark, const timeline::LocalClock& clock) {
    const QString when = timeline::dateTimeText(mark.from, clock);
    return mark.note.isEmpty() ? when : QStringLiteral("\"%1\" (%2)").arg(mark.note, when);
}

} // namespace

QString trackFileNameForNote(const QString& note) {
    QString name;
    for (const QChar c : note.trimmed()) {
        const bool unusable = c == u'/' || c == u'\\' || c.category() == QChar::Other_Control ||
                              c.category() == QChar::Separator_Line ||
                              c.category() == QChar::Separator_Paragraph;
        name.append(unusable ? u'-' : c);
    }
    name = name.left(LongestTitle).trimmed();
    // A name of dots alone would be a folder's, or hidden.
    if (name.isEmpty() ||
        std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'.'; }))
        return {};
    return name + QStringLiteral(".wav");
}

zendarc::Result<std::vector<ClockTrackFiles>>
writeMarksAsCdTracks(const std::vector<usermarks::Mark>& chosen, const QString& recordingsFolder,
                     timeline::DurationSource& durations, const timeline::LocalClock& clock,
                     JobControl& control) {
    if (chosen.empty())
        return badRequest(QStringLiteral("Kies ten minste een markering voor de cd-lijst."));
    std::vector<usermarks::Mark> marks = chosen;
    std::sort(marks.begin(), marks.end(), usermarks::clockOrder);
    for (const usermarks::Mark& mark : marks)
        if (mark.isMoment())
            return badRequest(QStringLiteral("De markering %1 is een moment en heeft geen lengte; "
                                             "een track neemt alleen markeringen met een begin "
                                             "en een einde.")
                                  .arg(markName(mark, clock)));
    const timeline::TimelineBuilder builder(recordingsFolder, durations, clock);
    std::vector<ClockTrackFiles> tracks;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const usermarks::Mark& mark = marks[i];
        control.setTask(QStringLiteral("Markering %1 van %2").arg(i + 1).arg(marks.size()));
        const timeline::Timeline range = builder.build(mark.from, mark.to);
        zendarc::Result<ClockTrackFiles> written =
            splitIntoClockTracks(range, {clip::ClockPiece{mark.from, mark.to}}, clock, control);
        // Which mark has no recording is what the user needs to know.
        const auto noAudio = [&] {
            return zendarc::withKind(
                zendarc::failure(QStringLiteral("Voor de markering %1 is er geen opname.")
                                     .arg(markName(mark, clock)),
                                 written ? QString() : zendarc::detailText(written.failure())),
                zendarc::FailureKind::NoAudio);
        };
        if (!written && written.failure().kind == zendarc::FailureKind::NoAudio)
            return noAudio();
        if (!written)
            return written.failure();
        if (written->files.isEmpty())
            return noAudio();
        // Each track has a folder of its own, so two marks with the same note do not meet.
        if (const QString name = trackFileNameForNote(mark.note); !name.isEmpty()) {
            const QString written0 = written->files.constFirst();
            const QString renamed = QFileInfo(written0).dir().filePath(name);
            if (!QFile::rename(written0, renamed))
                return zendarc::withKind(
                    zendarc::failure(QStringLiteral("De track van de markering %1 kon geen naam "
                                                    "naar haar notitie krijgen in %2.")
                                         .arg(markName(mark, clock),
                                              QDir::toNativeSeparators(QFileInfo(written0).path())),
                                     written0 + QStringLiteral(" -> ") + renamed),
                    zendarc::FailureKind::WriteFailed);
            written->files[0] = renamed;
        }
        tracks.push_back(std::move(*written));
    }
    return tracks;
}

} // namespace operations
