#include "operations/FindEvidence.h"

#include "clip/Evidence.h"
#include "clip/FileDigest.h"
#include "files/ReplacingFile.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <map>
#include <memory>

namespace operations {

namespace {

using clip::evidenceLine;
using timeline::Instant;

QString clockText(Instant instant, const timeline::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock) + QStringLiteral(" (UTC") +
           timeline::offsetText(instant, clock) + u')';
}

QString secondsText(timeline::Duration duration) {
    return QLocale(QLocale::Dutch)
               .toString(static_cast<double>(duration) / timeline::NanosPerSecond, 'f', 3) +
           QStringLiteral(" s");
}

// A CSV field as RFC 4180 has it: quoted when it holds a separator, a quote or a line break.
QString csvField(const QString& value) {
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') &&
        !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

std::filesystem::path native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

zendarc::Failure unwritable(const ReplacingFile& file) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(file.target().native()));
    return zendarc::withKind(
        zendarc::failure(
            QStringLiteral("%1 kon niet geschreven worden: %2").arg(path, file.error()),
            path + QStringLiteral(": ") + file.systemError()),
        zendarc::FailureKind::WriteFailed);
}

zendarc::Result<std::unique_ptr<ReplacingFile>> staged(const QString& path,
                                                       const QByteArray& bytes) {
    auto file = std::make_unique<ReplacingFile>(native(path));
    if (!file->open() || !file->write(bytes))
        return unwritable(*file);
    return file;
}

QString clipText(const FindRequest& request, const FindSummary& summary,
                 const timeline::LocalClock& clock) {
    QString text;
    if (request.clip.fromArchive()) {
        text +=
            evidenceLine(QStringLiteral("Fragment"),
                         QStringLiteral("uit het archief, ") + clockText(request.clip.from, clock) +
                             QStringLiteral(" tot ") + clockText(request.clip.to, clock));
        text += evidenceLine(QStringLiteral("Fragment lengte"), secondsText(summary.clipLength));
        text += evidenceLine(QStringLiteral("Fragment SHA-256"),
                             summary.clipSha256 +
                                 QStringLiteral(" (van de gedecodeerde monsters, 16 bits "
                                                "little-endian, kanalen om en om)"));
        return text;
    }
    text += evidenceLine(QStringLiteral("Fragment"), QFileInfo(request.clip.audioFile).fileName());
    text += evidenceLine(QStringLiteral("Fragment pad"),
                         QFileInfo(request.clip.audioFile).absoluteFilePath());
    text += evidenceLine(QStringLiteral("Fragment lengte"), secondsText(summary.clipLength));
    text += evidenceLine(QStringLiteral("Fragment SHA-256"), summary.clipSha256);
    return text;
}

} // namespace

QString findCsv(const FindSummary& summary, const timeline::LocalClock& clock) {
    QString csv = QStringLiteral("datum,begintijd,lengte,bestand,score\r\n");
    for (const FoundClip& hit : summary.hits)
        csv += timeline::dateText(hit.date) + u',' + timeline::timeText(hit.start, clock) +
               timeline::offsetText(hit.start, clock) + u',' +
               QString::number(static_cast<double>(hit.length) / timeline::NanosPerSecond, 'f', 3) +
               u',' + csvField(hit.fileName) + u',' + QString::number(hit.score) +
               QStringLiteral("\r\n");
    return csv;
}

FindEvidencePaths findEvidencePaths(const QString& prefix) {
    return {prefix + QStringLiteral(".txt"), prefix + QStringLiteral(".sha256"),
            prefix + QStringLiteral(".csv")};
}

zendarc::Result<FindEvidencePaths>
writeFindEvidence(const QString& prefix, const FindRequest& request, const FindSummary& summary,
                  const EvidenceFacts& facts, const timeline::LocalClock& clock) {
    const FindEvidencePaths paths = findEvidencePaths(prefix);
    // Each recording is hashed once, however often the clip sounds in it.
    std::map<QString, clip::FileDigest> digests;
    for (const FoundClip& hit : summary.hits) {
        if (digests.contains(hit.fileName))
            continue;
        const QString path = QDir(request.recordingsFolder).filePath(hit.fileName);
        const zendarc::Result<clip::FileDigest> digest = clip::digestOf(path);
        if (!digest)
            return zendarc::withKind(
                zendarc::failure(QStringLiteral("De opname %1 kan niet gelezen worden.").arg(path),
                                 zendarc::detailText(digest.failure())),
                zendarc::FailureKind::SourceFailed);
        digests.emplace(hit.fileName, *digest);
    }

    QString text;
    text +=
        evidenceLine(QStringLiteral("Zender"),
                     facts.station.isEmpty() ? QStringLiteral("(niet ingesteld)") : facts.station);
    text += u'\n';
    text += clipText(request, summary, clock);
    text += u'\n';
    text += evidenceLine(QStringLiteral("Gezocht van"), timeline::dateText(request.firstDay));
    text += evidenceLine(QStringLiteral("Gezocht tot en met"), timeline::dateText(request.lastDay));
    text += evidenceLine(QStringLiteral("Minimale score"), QString::number(request.minimumScore));
    text += evidenceLine(QStringLiteral("Score"),
                         QStringLiteral("het aantal kenmerken (paren van spectrale pieken) van "
                                        "het fragment dat op dezelfde plaats in de opname "
                                        "terugkomt"));
    text += evidenceLine(QStringLiteral("Doorzochte opnames"),
                         QString::number(summary.recordingsSearched));
    for (std::size_t i = 0; i < summary.notSearched.size(); ++i)
        text += evidenceLine(QStringLiteral("Niet doorzocht ") + QString::number(i + 1),
                             summary.notSearched[i].fileName + QStringLiteral(" (") +
                                 summary.notSearched[i].reason + u')');
    text += evidenceLine(QStringLiteral("Gevonden"),
                         QString::number(summary.hits.size()) + QStringLiteral(" keer"));
    for (std::size_t i = 0; i < summary.hits.size(); ++i) {
        const FoundClip& hit = summary.hits[i];
        const clip::FileDigest& digest = digests.at(hit.fileName);
        const QString name = QStringLiteral("Uitzending ") + QString::number(i + 1);
        text += u'\n';
        text += evidenceLine(name, clockText(hit.start, clock) + QStringLiteral(" tot ") +
                                       clockText(hit.start + hit.length, clock));
        text += evidenceLine(name + QStringLiteral(" opname"), hit.fileName);
        text += evidenceLine(name + QStringLiteral(" opname pad"),
                             QDir(request.recordingsFolder).filePath(hit.fileName));
        text += evidenceLine(name + QStringLiteral(" deel van het fragment"),
                             secondsText(hit.start - hit.clipStart) + QStringLiteral(" tot ") +
                                 secondsText(hit.start - hit.clipStart + hit.length));
        text +=
            evidenceLine(name + QStringLiteral(" plaats in de opname"), secondsText(hit.offset));
        text += evidenceLine(name + QStringLiteral(" opname grootte"),
                             QString::number(digest.size) + QStringLiteral(" bytes"));
        text += evidenceLine(name + QStringLiteral(" opname SHA-256"), digest.sha256);
        text += evidenceLine(name + QStringLiteral(" score"), QString::number(hit.score));
    }
    text += u'\n';
    text += evidenceLine(
        QStringLiteral("Gemaakt op"),
        clockText(facts.exportedAt.toMSecsSinceEpoch() * timeline::NanosPerMillisecond, clock));
    text += evidenceLine(QStringLiteral("Gebruiker"), facts.user);
    text += evidenceLine(QStringLiteral("Computer"), facts.host);
    text += evidenceLine(QStringLiteral("Programma"), QStringLiteral("Zendarc ") + facts.version);
    const QByteArray textBytes =
        clip::withNotation(QStringLiteral("Bewijs van uitzending van een geluidsfragment"), text)
            .toUtf8();
    const QByteArray csvBytes = findCsv(summary, clock).toUtf8();
    const auto sha = [](const QByteArray& bytes) {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    const QByteArray sums = (clip::checksumLine(sha(textBytes), QFileInfo(paths.text).fileName()) +
                             clip::checksumLine(sha(csvBytes), QFileInfo(paths.csv).fileName()))
                                .toUtf8();

    auto textFile = staged(paths.text, textBytes);
    if (!textFile)
        return textFile.failure();
    auto csvFile = staged(paths.csv, csvBytes);
    if (!csvFile)
        return csvFile.failure();
    auto sumFile = staged(paths.checksums, sums);
    if (!sumFile)
        return sumFile.failure();
    for (ReplacingFile* file : {textFile->get(), csvFile->get(), sumFile->get()})
        if (!file->commit())
            return unwritable(*file);
    return paths;
}

zendarc::Result<void> writeFindCsv(const QString& path, const FindSummary& summary,
                                   const timeline::LocalClock& clock) {
    auto file = staged(path, findCsv(summary, clock).toUtf8());
    if (!file)
        return file.failure();
    if (!(*file)->commit())
        return unwritable(**file);
    return {};
}

} // namespace operations
