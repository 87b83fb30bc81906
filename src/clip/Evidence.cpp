#include "clip/Evidence.h"

#include "files/ReplacingFile.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "units/LocalClock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace clip {

using timeline::Instant;

namespace {

QString clockText(Instant instant, const timeline::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock) + QStringLiteral(" (UTC") +
           timeline::offsetText(instant, clock) + u')';
}

QString secondsText(timeline::Duration duration) {
    const double seconds = static_cast<double>(duration) / timeline::NanosPerSecond;
    return QLocale(QLocale::Dutch).toString(seconds, 'f', 3) + QStringLiteral(" s");
}

QString momentText(const QDateTime& moment, const timeline::LocalClock& clock) {
    return clockText(units::instantOf(moment), clock);
}

QString line(const QString& field, const QString& value) {
    return field + QStringLiteral(": ") + value + u'\n';
}

std::filesystem::path native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

QString evidenceText(const EvidenceRequest& request, const WrittenClip& clip,
                     const FileDigest& clipDigest, const std::vector<FileDigest>& sources,
                     const timeline::LocalClock& clock) {
    QString text = QStringLiteral("Controlegegevens van een geluidsfragment\n\n");
    text += line(QStringLiteral("Zender"),
                 request.station.isEmpty() ? QStringLiteral("(niet ingesteld)") : request.station);
    const QString firstDay = timeline::dateText(clock.toLocal(clip.from).date());
    const QString lastDay = timeline::dateText(clock.toLocal(clip.to).date());
    text += line(QStringLiteral("Datum"),
                 firstDay == lastDay ? firstDay : firstDay + QStringLiteral(" tot ") + lastDay);
    text += line(QStringLiteral("Begin"), clockText(clip.from, clock));
    text += line(QStringLiteral("Einde"), clockText(clip.to, clock));
    text += line(QStringLiteral("Lengte"), timeline::lengthText(clip.to - clip.from));
    text += line(QStringLiteral("Gevraagd begin"), clockText(request.requestedFrom, clock));
    text += line(QStringLiteral("Gevraagd einde"), clockText(request.requestedTo, clock));
    text += line(QStringLiteral("Voorloop"), secondsText(request.preroll));
    text += line(QStringLiteral("Naloop"), secondsText(request.postroll));
    text += u'\n';
    text += line(QStringLiteral("Fragment"), QFileInfo(clip.target).fileName());
    text += line(QStringLiteral("Fragment grootte"),
                 QString::number(clipDigest.size) + QStringLiteral(" bytes"));
    text += line(QStringLiteral("Fragment opmaak"),
                 !request.clipFormat.isEmpty()
                     ? request.clipFormat
                     : QStringLiteral("WAV, 16 bits PCM, %1 Hz, %2 kana%3, %4 monsters per kanaal")
                           .arg(clip.sampleRate)
                           .arg(clip.channels)
                           .arg(clip.channels == 1 ? QStringLiteral("al") : QStringLiteral("len"))
                           .arg(clip.frames));
    text += line(QStringLiteral("Fragment SHA-256"), clipDigest.sha256);
    for (std::size_t i = 0; i < clip.sources.size() && i < sources.size(); ++i) {
        const ClipSource& source = clip.sources[i];
        const QString number = QString::number(i + 1);
        text += u'\n';
        text += line(QStringLiteral("Bron ") + number, source.fileName);
        text += line(QStringLiteral("Bron ") + number + QStringLiteral(" pad"), source.path);
        text += line(QStringLiteral("Bron ") + number + QStringLiteral(" grootte"),
                     QString::number(sources[i].size) + QStringLiteral(" bytes"));
        text += line(QStringLiteral("Bron ") + number + QStringLiteral(" gewijzigd"),
                     momentText(sources[i].modified, clock));
        text +=
            line(QStringLiteral("Bron ") + number + QStringLiteral(" SHA-256"), sources[i].sha256);
        text += line(QStringLiteral("Bron ") + number + QStringLiteral(" gebruikt"),
                     clockText(source.start, clock) + QStringLiteral(" tot ") +
                         clockText(source.end, clock));
    }
    for (std::size_t i = 0; i < clip.gaps.size(); ++i) {
        const timeline::TimelineEntry& gap = clip.gaps[i];
        const QString reason =
            gap.unreadable.isEmpty()
                ? QStringLiteral("geen opname")
                : QStringLiteral("onleesbaar: ") + gap.unreadable.join(QStringLiteral("; "));
        if (i == 0)
            text += u'\n';
        text +=
            line(QStringLiteral("Onderbreking ") + QString::number(i + 1),
                 clockText(gap.start, clock) + QStringLiteral(" tot ") + clockText(gap.end, clock) +
                     QStringLiteral(", ") + timeline::lengthText(gap.length()) +
                     QStringLiteral(" stilte ingevoegd (") + reason + u')');
    }
    if (clip.missingFrames > 0)
        text += line(QStringLiteral("Aangevuld met stilte"),
                     QString::number(clip.missingFrames) +
                         QStringLiteral(" monsters die een bron niet leverde"));
    text += u'\n';
    text += line(QStringLiteral("Gemaakt op"), momentText(request.exportedAt, clock));
    text += line(QStringLiteral("Gebruiker"), request.user);
    text += line(QStringLiteral("Computer"), request.host);
    text += line(QStringLiteral("Programma"), QStringLiteral("Zendarc ") + request.version);
    return text;
}

QString checksumLine(const QString& sha256, const QString& fileName) {
    if (!fileName.contains(u'\\') && !fileName.contains(u'\n') && !fileName.contains(u'\r'))
        return sha256 + QStringLiteral("  ") + fileName + u'\n';
    QString escaped = fileName;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    escaped.replace(u'\r', QStringLiteral("\\r"));
    return u'\\' + sha256 + QStringLiteral("  ") + escaped + u'\n';
}

EvidencePaths evidencePathsFor(const QString& clipPath) {
    const QString base = clipPath.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)
                             ? clipPath.chopped(4)
                             : clipPath;
    return {base + QStringLiteral(".txt"), base + QStringLiteral(".sha256")};
}

QString currentUser() {
    if (const passwd* account = ::getpwuid(::geteuid()); account != nullptr)
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(::geteuid());
}

QString currentHost() {
    return QSysInfo::machineHostName();
}

namespace {

const QString TextUnwritable = QStringLiteral("De controlegegevens %1 konden niet geschreven "
                                              "worden: %2");
const QString ChecksumsUnwritable =
    QStringLiteral("Het controlebestand %1 kon niet geschreven worden: %2");

zendarc::Failure unwritable(const QString& sentence, const ReplacingFile& file) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(file.target().native()));
    return zendarc::failure(sentence.arg(path, file.error()),
                            path + QStringLiteral(": ") + file.systemError());
}

zendarc::Result<std::unique_ptr<ReplacingFile>>
stagedWith(const QString& path, const QByteArray& bytes, const QString& sentence) {
    auto file = std::make_unique<ReplacingFile>(native(path));
    if (!file->open() || !file->write(bytes))
        return unwritable(sentence, *file);
    return file;
}

} // namespace

zendarc::Result<void> StagedEvidence::commit() {
    if (!text->commit())
        return unwritable(TextUnwritable, *text);
    if (!checksums->commit())
        return unwritable(ChecksumsUnwritable, *checksums);
    return {};
}

zendarc::Result<StagedEvidence> stageEvidence(const EvidenceRequest& request,
                                              const WrittenClip& clip, const QString& clipBytes,
                                              const timeline::LocalClock& clock) {
    StagedEvidence staged;
    WrittenEvidence& outcome = staged.written;
    outcome.paths = evidencePathsFor(clip.target);
    for (const QString& path : {outcome.paths.text, outcome.paths.checksums})
        for (const ClipSource& source : clip.sources) {
            std::error_code error;
            if (std::filesystem::equivalent(native(path), native(source.path), error))
                return zendarc::failure(
                    QStringLiteral("%1 is een van de opnames zelf; kies een andere naam.")
                        .arg(path),
                    path + QStringLiteral(": the same file as ") + source.path);
        }
    const auto clipDigest = digestOf(clipBytes);
    if (!clipDigest)
        return zendarc::failure(
            QStringLiteral("Het fragment %1 kan niet gelezen worden.").arg(clip.target),
            zendarc::detailText(clipDigest.failure()));
    std::vector<FileDigest> sources;
    for (const ClipSource& source : clip.sources) {
        const auto digest = digestOf(source.path);
        if (!digest)
            return zendarc::failure(
                QStringLiteral("Het bronbestand %1 kan niet gelezen worden.").arg(source.path),
                zendarc::detailText(digest.failure()));
        sources.push_back(*digest);
    }
    const QByteArray text = evidenceText(request, clip, *clipDigest, sources, clock).toUtf8();
    auto textFile = stagedWith(outcome.paths.text, text, TextUnwritable);
    if (!textFile)
        return textFile.failure();
    staged.text = std::move(*textFile);
    const QString textSha =
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    const QString checksums = checksumLine(clipDigest->sha256, QFileInfo(clip.target).fileName()) +
                              checksumLine(textSha, QFileInfo(outcome.paths.text).fileName());
    auto sumFile = stagedWith(outcome.paths.checksums, checksums.toUtf8(), ChecksumsUnwritable);
    if (!sumFile)
        return sumFile.failure();
    staged.checksums = std::move(*sumFile);
    outcome.clipSha256 = clipDigest->sha256;
    return staged;
}

zendarc::Result<WrittenEvidence> writeEvidence(const EvidenceRequest& request,
                                               const WrittenClip& clip,
                                               const timeline::LocalClock& clock) {
    zendarc::Result<StagedEvidence> staged = stageEvidence(request, clip, clip.target, clock);
    if (!staged)
        return staged.failure();
    if (const zendarc::Result<void> committed = staged->commit(); !committed)
        return committed.failure();
    return staged->written;
}

} // namespace clip
