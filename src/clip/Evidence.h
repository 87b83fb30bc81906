// The proof of origin beside a clip: a Dutch text naming the station, the clock times of
// the clip, every source file with its size, modification time, SHA-256 and the stretch of
// the clock that came from it, every stretch filled with silence with its cause, the clip's
// SHA-256, when, by whom and with which program it was made; and a checksum file in the
// form `sha256sum -c` checks, covering the clip and the text. For clip.wav they are
// clip.txt and clip.sha256. Each value of the text stands on its own line, whatever the
// names it holds (see the text's "Schrijfwijze").
#pragma once

#include "clip/ClipExporter.h"
#include "clip/CompilationExporter.h"
#include "clip/FileDigest.h"
#include "files/ReplacingFile.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace clip {

// A mark a user put on the clock, as a proof of origin lists it: a moment (to == from) or a
// range, its note and who made it.
struct EvidenceMark {
    QString id;
    timeline::Instant from = 0;
    timeline::Instant to = 0;
    QString note;
    QString author;
};

struct EvidenceRequest {
    QString station;
    // The stretch asked for; the clip runs from preroll before it to postroll after it.
    timeline::Instant requestedFrom = 0;
    timeline::Instant requestedTo = 0;
    timeline::Duration preroll = 0;
    timeline::Duration postroll = 0;
    QDateTime exportedAt;
    QString user;
    QString host;
    QString version;
    // How the clip is stored, for a clip that is not the WAV the exporter writes (a byte
    // copy of a recording); empty for that WAV.
    QString clipFormat;
    // The marks that lie in the clip, in clock order.
    std::vector<EvidenceMark> marks;
};

// The text for a written clip; sources holds the digest of each of clip.sources in order.
QString evidenceText(const EvidenceRequest& request, const WrittenClip& clip,
                     const FileDigest& clipDigest, const std::vector<FileDigest>& sources,
                     const timeline::LocalClock& clock);

// The text for a written compilation: sources[i] holds the digests of pieces[i].sources and
// marks[i] is the mark pieces[i] was made of.
QString compilationEvidenceText(const EvidenceRequest& request,
                                const WrittenCompilation& compilation,
                                const std::vector<EvidenceMark>& marks,
                                const FileDigest& clipDigest,
                                const std::vector<std::vector<FileDigest>>& sources,
                                const timeline::LocalClock& clock);

// One line of a sha256sum file; names with a backslash or a line break are escaped as
// sha256sum does.
QString checksumLine(const QString& sha256, const QString& fileName);

struct EvidencePaths {
    QString text;
    QString checksums;
};
// The target with a final ".wav" (any case) replaced by ".txt" and ".sha256".
EvidencePaths evidencePathsFor(const QString& clipPath);

// The account running the program and the computer's name.
QString currentUser();
QString currentHost();

struct WrittenEvidence {
    EvidencePaths paths;
    QString clipSha256;
};

// The text and the checksum file of a clip, complete beside their targets, to go into place
// together with the clip they describe.
struct StagedEvidence {
    WrittenEvidence written;
    std::unique_ptr<ReplacingFile> text;
    std::unique_ptr<ReplacingFile> checksums;

    // Renames both into place; the failure names the file that could not be.
    zendarc::Result<void> commit();
};

// The identity of each source of a clip by its path, taken before its audio was read.
using SourceIdentities = std::map<QString, FileIdentity>;

// The identity each of the files has now.
zendarc::Result<SourceIdentities> identitiesOf(const QStringList& paths);

// Writes the text and the checksum file of a clip beside their targets without putting them
// in place. clipBytes is where the clip's bytes are now (its own staged file, or the clip).
// Each source is hashed now and must still be the file it was when its audio was read
// (sourcesAsRead); one that changed since fails with kind SourceFailed, naming it, for then
// its digest would not name the bytes the clip came from.
zendarc::Result<StagedEvidence> stageEvidence(const EvidenceRequest& request,
                                              const WrittenClip& clip, const QString& clipBytes,
                                              const SourceIdentities& sourcesAsRead,
                                              const timeline::LocalClock& clock);

// The same for a compilation: each piece with its clock range, the mark it was made of
// (marks[i] for pieces[i]: its note and who made it) and its sources. The request's
// requested stretch and rolls are not used.
zendarc::Result<StagedEvidence>
stageCompilationEvidence(const EvidenceRequest& request, const WrittenCompilation& compilation,
                         const std::vector<EvidenceMark>& marks, const QString& clipBytes,
                         const SourceIdentities& sourcesAsRead, const timeline::LocalClock& clock);

// Writes the text and the checksum file beside a written clip, each beside its target
// first and renamed when complete; the sources are taken as they are when it starts.
zendarc::Result<WrittenEvidence> writeEvidence(const EvidenceRequest& request,
                                               const WrittenClip& clip,
                                               const timeline::LocalClock& clock);

} // namespace clip
