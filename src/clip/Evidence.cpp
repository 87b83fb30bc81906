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
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace clip {

using timeline::Instant;

namespace {

// The offset from UTC keeps a time unambiguous in the hour that the end of summer time repeats.
QString clockText(Instant instant, const timeline::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock) + QStringLiteral(" (UTC") +
           timeline::offsetText(instant, clock) + u')';
}

// The Dutch locale writes a decimal comma: two and a half seconds become "2,500 s".
QString secondsText(timeline::Duration duration) {
    const double seconds = static_cast<double>(duration) / timeline::NanosPerSecond;
    return QLocale(QLocale::Dutch).toString(seconds, 'f', 3) + QStringLiteral(" s");
}

QString momentText(const QDateTime& moment, const timeline::LocalClock& clock) {
    return clockText(units::instantOf(moment), clock);
}

// A value as one line of the text, so that no name taken from the file system can add a
// line of its own: a backslash stands as "\\", a line break as "\n" or "\r", a tab as "\t",
// another control character as "\xHH" and a Unicode line or paragraph separator as
// "\uHHHH". Everything else stands as it is.
QString escaped(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code == u'\\')
            result += QStringLiteral("\\\\");
        else if (code == u'\n')
            result += QStringLiteral("\\n");
        else if (code == u'\r')
            result += QStringLiteral("\\r");
        else if (code == u'\t')
            result += QStringLiteral("\\t");
        else if (code < 0x20 || code == 0x7f)
            result += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else if (code == 0x85 || code == 0x2028 || code == 0x2029)
            result += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

QString line(const QString& field, const QString& value) {
    return field + QStringLiteral(": ") + escaped(value) + u'\n';
}

// A stretch of the clip that holds silence, and why.
struct FilledStretch {
    Instant start = 0;
    Instant end = 0;
    QString cause;
};

std::vector<FilledStretch> filledStretches(const WrittenClip& clip) {
    std::vector<FilledStretch> stretches;
    for (const timeline::TimelineEntry& gap : clip.gaps)
        stretches.push_back(
            {gap.start, gap.end,
             gap.unreadable.isEmpty()
                 ? QStringLiteral("geen opname")
                 : QStringLiteral("onleesbaar: ") + gap.unreadable.join(QStringLiteral("; "))});
    for (const Shortfall& shortfall : clip.shortfalls)
        stretches.push_back(
            {shortfall.start, shortfall.end,
             QStringLiteral("het bestand eindigde te vroeg: ") + shortfall.fileName});
    std::sort(stretches.begin(), stretches.end(),
              [](const FilledStretch& a, const FilledStretch& b) { return a.start < b.start; });
    return stretches;
}

// What came from source `index` of the clip: its stretch of the clock, or less when its file
// ended before the end of that stretch.
QString usedText(const WrittenClip& clip, std::size_t index, const timeline::LocalClock& clock) {
    const ClipSource& source = clip.sources[index];
    const auto cut = std::find_if(clip.shortfalls.begin(), clip.shortfalls.end(),
                                  [index](const Shortfall& s) { return s.source == index; });
    if (cut == clip.shortfalls.end())
        return clockText(source.start, clock) + QStringLiteral(" tot ") +
               clockText(source.end, clock);
    const QString planned = QStringLiteral("het bestand eindigde te vroeg; ingepland van %1 tot %2")
                                .arg(clockText(source.start, clock), clockText(source.end, clock));
    if (cut->start <= source.start)
        return QStringLiteral("niets (") + planned + u')';
    return clockText(source.start, clock) + QStringLiteral(" tot ") + clockText(cut->start, clock) +
           QStringLiteral(" (") + planned + u')';
}

std::filesystem::path native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The lines of each source of a clip, each field's name starting with prefix ("Bron 1").
QString sourceLines(const QString& prefix, const WrittenClip& clip,
                    const std::vector<FileDigest>& sources, const timeline::LocalClock& clock) {
    QString text;
    for (std::size_t i = 0; i < clip.sources.size() && i < sources.size(); ++i) {
        const ClipSource& source = clip.sources[i];
        const QString name = prefix + QString::number(i + 1);
        text += u'\n';
        text += line(name, source.fileName);
        text += line(name + QStringLiteral(" pad"), source.path);
        text += line(name + QStringLiteral(" grootte"),
                     QString::number(sources[i].size) + QStringLiteral(" bytes"));
        text += line(name + QStringLiteral(" gewijzigd"), momentText(sources[i].modified, clock));
        text += line(name + QStringLiteral(" SHA-256"), sources[i].sha256);
        text += line(name + QStringLiteral(" gebruikt"), usedText(clip, i, clock));
    }
    return text;
}

// The lines of each stretch of silence in a clip ("Onderbreking 1").
QString filledLines(const QString& prefix, const WrittenClip& clip,
                    const timeline::LocalClock& clock) {
    const std::vector<FilledStretch> filled = filledStretches(clip);
    QString text;
    for (std::size_t i = 0; i < filled.size(); ++i) {
        const FilledStretch& stretch = filled[i];
        if (i == 0)
            text += u'\n';
        text += line(prefix + QString::number(i + 1),
                     clockText(stretch.start, clock) + QStringLiteral(" tot ") +
                         clockText(stretch.end, clock) + QStringLiteral(", ") +
                         timeline::lengthText(stretch.end - stretch.start) +
                         QStringLiteral(" stilte ingevoegd (") + stretch.cause + u')');
    }
    return text;
}

QString markRangeText(const EvidenceMark& mark, const timeline::LocalClock& clock) {
    if (mark.to == mark.from)
        return clockText(mark.from, clock) + QStringLiteral(", een moment");
    return clockText(mark.from, clock) + QStringLiteral(" tot ") + clockText(mark.to, clock) +
           QStringLiteral(", ") + timeline::lengthText(mark.to - mark.from);
}

QString markLines(const QString& name, const EvidenceMark& mark) {
    return line(name + QStringLiteral(" notitie"), mark.note) +
           line(name + QStringLiteral(" door"), mark.author) +
           line(name + QStringLiteral(" id"), mark.id);
}

QString madeLines(const EvidenceRequest& request, const timeline::LocalClock& clock) {
    return line(QStringLiteral("Gemaakt op"), momentText(request.exportedAt, clock)) +
           line(QStringLiteral("Gebruiker"), request.user) +
           line(QStringLiteral("Computer"), request.host) +
           line(QStringLiteral("Programma"), QStringLiteral("Zendarc ") + request.version);
}

QString headOf(const QString& title, const QString& text) {
    QString head = title + QStringLiteral("\n\n");
    // Told only where it matters, so that a reader of an escaped name can read it back.
    if (text.contains(u'\\'))
        head += QStringLiteral("Schrijfwijze: in de waarden hieronder staat \\\\ voor een "
                               "backslash, \\n voor een regeleinde, \\r voor een "
                               "regelterugloop, \\t voor een tab, \\xHH en \\uHHHH voor een "
                               "ander stuurteken\n\n");
    return head + text;
}

QString clipFormatText(const WrittenClip& clip) {
    return QStringLiteral("WAV, 16 bits PCM, %1 Hz, %2 kana%3, %4 monsters per kanaal")
        .arg(clip.sampleRate)
        .arg(clip.channels)
        .arg(clip.channels == 1 ? QStringLiteral("al") : QStringLiteral("len"))
        .arg(clip.frames);
}

} // namespace

QString evidenceText(const EvidenceRequest& request, const WrittenClip& clip,
                     const FileDigest& clipDigest, const std::vector<FileDigest>& sources,
                     const timeline::LocalClock& clock) {
    const std::vector<FilledStretch> filled = filledStretches(clip);
    QString text;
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
    text +=
        line(QStringLiteral("Volledig"),
             filled.empty() ? QStringLiteral("ja, het hele fragment komt uit de bronnen")
                            : QStringLiteral("nee, er staat stilte in (zie de onderbrekingen)"));
    text += u'\n';
    text += line(QStringLiteral("Fragment"), QFileInfo(clip.target).fileName());
    text += line(QStringLiteral("Fragment grootte"),
                 QString::number(clipDigest.size) + QStringLiteral(" bytes"));
    text += line(QStringLiteral("Fragment opmaak"),
                 !request.clipFormat.isEmpty() ? request.clipFormat : clipFormatText(clip));
    text += line(QStringLiteral("Fragment SHA-256"), clipDigest.sha256);
    text += sourceLines(QStringLiteral("Bron "), clip, sources, clock);
    text += filledLines(QStringLiteral("Onderbreking "), clip, clock);
    for (std::size_t i = 0; i < request.marks.size(); ++i) {
        const QString name = QStringLiteral("Markering ") + QString::number(i + 1);
        text += u'\n';
        text += line(name, markRangeText(request.marks[i], clock));
        text += markLines(name, request.marks[i]);
    }
    text += u'\n';
    text += madeLines(request, clock);
    return headOf(QStringLiteral("Controlegegevens van een geluidsfragment"), text);
}

QString compilationEvidenceText(const EvidenceRequest& request,
                                const WrittenCompilation& compilation,
                                const std::vector<EvidenceMark>& marks,
                                const FileDigest& clipDigest,
                                const std::vector<std::vector<FileDigest>>& sources,
                                const timeline::LocalClock& clock) {
    bool complete = true;
    for (const WrittenClip& piece : compilation.pieces)
        complete = complete && filledStretches(piece).empty();
    QString text;
    text += line(QStringLiteral("Zender"),
                 request.station.isEmpty() ? QStringLiteral("(niet ingesteld)") : request.station);
    text += line(QStringLiteral("Stukken"), QString::number(compilation.pieces.size()));
    text += line(QStringLiteral("Pauze tussen de stukken"), secondsText(compilation.pause));
    text += line(QStringLiteral("Volledig"),
                 complete ? QStringLiteral("ja, elk stuk komt helemaal uit de bronnen")
                          : QStringLiteral("nee, er staat stilte in (zie de onderbrekingen)"));
    text += u'\n';
    WrittenClip whole;
    whole.sampleRate = compilation.sampleRate;
    whole.channels = compilation.channels;
    whole.frames = compilation.frames;
    text += line(QStringLiteral("Fragment"), QFileInfo(compilation.target).fileName());
    text += line(QStringLiteral("Fragment grootte"),
                 QString::number(clipDigest.size) + QStringLiteral(" bytes"));
    text += line(QStringLiteral("Fragment opmaak"), clipFormatText(whole));
    text += line(QStringLiteral("Fragment SHA-256"), clipDigest.sha256);
    for (std::size_t i = 0; i < compilation.pieces.size(); ++i) {
        const WrittenClip& piece = compilation.pieces[i];
        const QString name = QStringLiteral("Stuk ") + QString::number(i + 1);
        text += u'\n';
        text += line(name, clockText(piece.from, clock) + QStringLiteral(" tot ") +
                               clockText(piece.to, clock));
        text += line(name + QStringLiteral(" lengte"), timeline::lengthText(piece.to - piece.from));
        const std::int64_t start =
            i < compilation.pieceStarts.size() ? compilation.pieceStarts[i] : 0;
        text +=
            line(name + QStringLiteral(" in het fragment"),
                 QStringLiteral("vanaf monster %1 (%2)")
                     .arg(start)
                     .arg(secondsText(timeline::durationOfFrames(start, compilation.sampleRate))));
        if (i < marks.size())
            text += markLines(name, marks[i]);
        if (i < sources.size())
            text += sourceLines(name + QStringLiteral(" bron "), piece, sources[i], clock);
        text += filledLines(name + QStringLiteral(" onderbreking "), piece, clock);
    }
    text += u'\n';
    text += madeLines(request, clock);
    return headOf(QStringLiteral("Controlegegevens van een compilatie van markeringen"), text);
}

// Follows the format that sha256sum reads: digest, two spaces, name. A backslash in front of the
// digest tells it that the name is escaped, which keeps a name with a line break on one line.
QString checksumLine(const QString& sha256, const QString& fileName) {
    if (!fileName.contains(u'\\') && !fileName.contains(u'\n') && !fileName.contains(u'\r'))
        return sha256 + QStringLiteral("  ") + fileName + u'\n';
    QString escaped = fileName;
    // Backslashes are doubled first. Done later, this would also double those that the next two
    // replacements add, and a line break would come out as \\n instead of \n.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    escaped.replace(u'\r', QStringLiteral("\\r"));
    return u'\\' + sha256 + QStringLiteral("  ") + escaped + u'\n';
}

// Only a .wav ending is taken off, in upper or lower case: "a.WAV" gives "a.txt" and "a.sha256",
// while "a.flac" gives "a.flac.txt".
EvidencePaths evidencePathsFor(const QString& clipPath) {
    const QString base = clipPath.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)
                             ? clipPath.chopped(4)
                             : clipPath;
    return {base + QStringLiteral(".txt"), base + QStringLiteral(".sha256")};
}

QString currentUser() {
    // Uses the effective user, under whose rights the files are written. The record lies in
    // storage that a later call may overwrite, so the name is copied at once. An account without
    // an entry is shown by its number.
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

zendarc::Result<SourceIdentities> identitiesOf(const QStringList& paths) {
    SourceIdentities identities;
    for (const QString& path : paths) {
        const zendarc::Result<FileIdentity> identity = identityOf(path);
        if (!identity)
            return zendarc::withKind(identity.failure(), zendarc::FailureKind::SourceFailed);
        identities[path] = *identity;
    }
    return identities;
}

namespace {

// Refuses a proof's file that is one of the sources itself.
zendarc::Result<void> refuseSourceAsProof(const EvidencePaths& paths,
                                          const std::vector<ClipSource>& sources) {
    for (const QString& path : {paths.text, paths.checksums})
        for (const ClipSource& source : sources) {
            std::error_code error;
            if (std::filesystem::equivalent(native(path), native(source.path), error))
                return zendarc::failure(
                    QStringLiteral("%1 is een van de opnames zelf; kies een andere naam.")
                        .arg(path),
                    path + QStringLiteral(": the same file as ") + source.path);
        }
    return {};
}

zendarc::Result<FileDigest> clipDigestOf(const QString& clipBytes, const QString& clipPath) {
    auto clipDigest = digestOf(clipBytes);
    if (!clipDigest)
        return zendarc::failure(
            QStringLiteral("Het fragment %1 kan niet gelezen worden.").arg(clipPath),
            zendarc::detailText(clipDigest.failure()));
    return std::move(*clipDigest);
}

// The digest of each source, which must still be the file it was when its audio was read.
zendarc::Result<std::vector<FileDigest>> sourceDigests(const std::vector<ClipSource>& clipSources,
                                                       const SourceIdentities& sourcesAsRead) {
    std::vector<FileDigest> sources;
    for (const ClipSource& source : clipSources) {
        const auto digest = digestOf(source.path);
        if (!digest)
            return zendarc::withKind(
                zendarc::failure(
                    QStringLiteral("Het bronbestand %1 kan niet gelezen worden.").arg(source.path),
                    zendarc::detailText(digest.failure())),
                zendarc::FailureKind::SourceFailed);
        // The digest names the bytes the clip came from only when the file is still the one
        // whose identity was taken before its audio was read.
        const auto asRead = sourcesAsRead.find(source.path);
        if (asRead == sourcesAsRead.end() || asRead->second != digest->identity)
            return zendarc::withKind(
                zendarc::failure(QStringLiteral("Het bronbestand %1 is veranderd terwijl het "
                                                "fragment eruit gemaakt werd; de "
                                                "controlegegevens zouden een ander bestand "
                                                "beschrijven dan het bestand waar het fragment "
                                                "uit komt.")
                                     .arg(source.path),
                                 source.path + QStringLiteral(": changed since it was read")),
                zendarc::FailureKind::SourceFailed);
        sources.push_back(*digest);
    }
    return sources;
}

// The text and the checksum file staged beside their targets.
zendarc::Result<StagedEvidence> stagedProof(const EvidencePaths& paths, const QString& clipPath,
                                            const FileDigest& clipDigest, const QString& text) {
    StagedEvidence staged;
    staged.written.paths = paths;
    const QByteArray bytes = text.toUtf8();
    auto textFile = stagedWith(paths.text, bytes, TextUnwritable);
    if (!textFile)
        return textFile.failure();
    staged.text = std::move(*textFile);
    const QString textSha =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString checksums = checksumLine(clipDigest.sha256, QFileInfo(clipPath).fileName()) +
                              checksumLine(textSha, QFileInfo(paths.text).fileName());
    auto sumFile = stagedWith(paths.checksums, checksums.toUtf8(), ChecksumsUnwritable);
    if (!sumFile)
        return sumFile.failure();
    staged.checksums = std::move(*sumFile);
    staged.written.clipSha256 = clipDigest.sha256;
    return staged;
}

} // namespace

zendarc::Result<StagedEvidence> stageEvidence(const EvidenceRequest& request,
                                              const WrittenClip& clip, const QString& clipBytes,
                                              const SourceIdentities& sourcesAsRead,
                                              const timeline::LocalClock& clock) {
    const EvidencePaths paths = evidencePathsFor(clip.target);
    if (const zendarc::Result<void> refused = refuseSourceAsProof(paths, clip.sources); !refused)
        return refused.failure();
    const zendarc::Result<FileDigest> clipDigest = clipDigestOf(clipBytes, clip.target);
    if (!clipDigest)
        return clipDigest.failure();
    const zendarc::Result<std::vector<FileDigest>> sources =
        sourceDigests(clip.sources, sourcesAsRead);
    if (!sources)
        return sources.failure();
    return stagedProof(paths, clip.target, *clipDigest,
                       evidenceText(request, clip, *clipDigest, *sources, clock));
}

zendarc::Result<StagedEvidence>
stageCompilationEvidence(const EvidenceRequest& request, const WrittenCompilation& compilation,
                         const std::vector<EvidenceMark>& marks, const QString& clipBytes,
                         const SourceIdentities& sourcesAsRead, const timeline::LocalClock& clock) {
    const EvidencePaths paths = evidencePathsFor(compilation.target);
    for (const WrittenClip& piece : compilation.pieces)
        if (const zendarc::Result<void> refused = refuseSourceAsProof(paths, piece.sources);
            !refused)
            return refused.failure();
    const zendarc::Result<FileDigest> clipDigest = clipDigestOf(clipBytes, compilation.target);
    if (!clipDigest)
        return clipDigest.failure();
    std::vector<std::vector<FileDigest>> sources;
    for (const WrittenClip& piece : compilation.pieces) {
        zendarc::Result<std::vector<FileDigest>> digests =
            sourceDigests(piece.sources, sourcesAsRead);
        if (!digests)
            return digests.failure();
        sources.push_back(std::move(*digests));
    }
    return stagedProof(
        paths, compilation.target, *clipDigest,
        compilationEvidenceText(request, compilation, marks, *clipDigest, sources, clock));
}

zendarc::Result<WrittenEvidence> writeEvidence(const EvidenceRequest& request,
                                               const WrittenClip& clip,
                                               const timeline::LocalClock& clock) {
    QStringList paths;
    for (const ClipSource& source : clip.sources)
        paths.append(source.path);
    const zendarc::Result<SourceIdentities> identities = identitiesOf(paths);
    if (!identities)
        return identities.failure();
    zendarc::Result<StagedEvidence> staged =
        stageEvidence(request, clip, clip.target, *identities, clock);
    if (!staged)
        return staged.failure();
    if (const zendarc::Result<void> committed = staged->commit(); !committed)
        return committed.failure();
    return staged->written;
}

} // namespace clip
