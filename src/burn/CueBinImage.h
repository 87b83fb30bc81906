// The disc image in a virtual drive's folder: the disc description disc.ini, the CUE sheet
// disc.cue and the BIN disc.bin of raw 2352-byte audio sectors. A write stages its session's
// sectors beside them; committing adds the session to all three, or leaves them byte for
// byte as they were.
#pragma once

#include "burn/CdText.h"
#include "burn/CueSheet.h"
#include "burn/VirtualDisc.h"
#include "result/Result.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class CueBinImage {
public:
    explicit CueBinImage(QString folder);

    QString discFile() const;
    QString cueFile() const;
    QString binFile() const;

    // Makes the disc blank: no sessions, no blocks used, the CUE and the BIN gone. Fails when
    // there is no disc file or it cannot be saved; the image then stays.
    zendarc::Result<void> blank() const;

    struct FileBytes {
        bool exists = false;
        QByteArray bytes;
        bool operator==(const FileBytes&) const = default;
    };
    // False when the file is there but cannot be read whole.
    static bool readExisting(const QString& file, FileBytes* out);

    // The image files as a write found them: the commit checks that nothing changed them
    // meanwhile, and puts back the small ones byte for byte when it fails half-way.
    struct Snapshot {
        FileBytes disc;
        FileBytes cue;
        qint64 binSize = -1; // -1: no BIN yet
        bool operator==(const Snapshot&) const = default;
    };
    // Nullopt when the disc file or the CUE is there but cannot be read.
    std::optional<Snapshot> snapshot() const;

    // The session a finished write adds; its sectors, pauses included, are in the staging file.
    struct Session {
        const VirtualDisc& discBefore;
        const Snapshot& imageBefore;
        bool firstSession;
        bool closeDisc;
        std::int64_t writtenSectors;
        int trackCount;
        const std::vector<cuesheet::Track>& cueTracks;
        const std::optional<cdtext::DiscText>& text;
    };
    // Closes `staging` and adds the session, or says why it could not and whether the image
    // stayed as it was.
    zendarc::Result<void> commitSession(QFile& staging, const Session& session) const;

private:
    QString folder_;
};
