#include "burn/CueBinImage.h"

#include "burn/BurnTexts.h"
#include "burn/CdLayout.h"
#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "result/FailureLog.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>
#include <utility>

namespace {

const QString setAsideSuffix = QStringLiteral(".old");

// Returns a file to its recorded state. One that did not exist is removed, and its already being
// absent counts as success. replaceFileWith reports success with an empty text.
bool writeBack(const QString& file, const CueBinImage::FileBytes& content) {
    if (!content.exists)
        return !QFileInfo::exists(file) || QFile::remove(file);
    return replaceFileWith(FileNames::toPath(file), content.bytes).isEmpty();
}

} // namespace

CueBinImage::CueBinImage(QString folder) : folder_(std::move(folder)) {}

QString CueBinImage::discFile() const {
    return QDir(folder_).filePath(QStringLiteral("disc.ini"));
}

QString CueBinImage::cueFile() const {
    return QDir(folder_).filePath(QStringLiteral("disc.cue"));
}

QString CueBinImage::binFile() const {
    return QDir(folder_).filePath(QStringLiteral("disc.bin"));
}

zendarc::Result<void> CueBinImage::blank() const {
    std::optional<VirtualDisc> erased = VirtualDisc::load(discFile());
    if (!erased)
        return zendarc::failure(burntext::eraseFailedText(),
                                discFile() + QStringLiteral(": no disc description"));
    if (erased->damaged)
        return zendarc::failure(burntext::eraseFailedText(),
                                discFile() + QStringLiteral(": a damaged disc description"));
    erased->status = 0;
    erased->usedBlocks = 0;
    erased->sessions = 0;
    erased->tracks = 0;
    if (!erased->save(discFile()))
        return zendarc::failure(burntext::eraseFailedText(),
                                discFile() + QStringLiteral(": cannot be written"));
    QFile::remove(cueFile());
    QFile::remove(binFile());
    return {};
}

bool CueBinImage::readExisting(const QString& file, FileBytes* out) {
    *out = {};
    // A missing file is a valid state and gives true with exists false, which lets a snapshot
    // describe an image without a CUE.
    if (!QFileInfo::exists(file))
        return true;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    out->exists = true;
    out->bytes = in.readAll();
    // The size is compared as well, so that a short read is not taken for the whole file.
    return in.error() == QFileDevice::NoError && out->bytes.size() == in.size();
}

std::optional<CueBinImage::Snapshot> CueBinImage::snapshot() const {
    Snapshot image;
    if (!readExisting(discFile(), &image.disc) || !readExisting(cueFile(), &image.cue))
        return std::nullopt;
    // The BIN is recorded by its size alone, which is what the commit needs to cut an appended
    // session off again.
    const QFileInfo bin(binFile());
    if (bin.exists())
        image.binSize = bin.size();
    return image;
}

// The new CUE sheet and disc description are written beside the old ones and the session's
// sectors added to the BIN; only then do the CUE and the disc file replace theirs, each at
// once. A failure at any step puts back what the earlier steps changed, so the image stays
// byte for byte as the write found it.
zendarc::Result<void> CueBinImage::commitSession(QFile& staging, const Session& write) const {
    const QString bin = binFile();
    const QString cue = cueFile();
    const QString disc = discFile();
    const QString staged = staging.fileName();
    const bool firstImage = write.discBefore.sessions == 0;
    const bool stagingFlushed = staging.flush();
    const QString stagingError = staging.errorString();
    staging.close();
    const std::optional<Snapshot> now = snapshot();
    if (!now || !(*now == write.imageBefore))
        return zendarc::failure(
            QStringLiteral("Het schijfbeeld in %1 is tijdens het schrijven veranderd; de "
                           "sessie is niet bijgeschreven.")
                .arg(folder_),
            folder_ + (now ? QStringLiteral(": disc.ini, disc.cue or disc.bin changed since the "
                                            "write began")
                           : QStringLiteral(": disc.ini or disc.cue cannot be read")));
    const QString notClosed =
        QStringLiteral("Het schijfbeeld in %1 kan niet afgesloten worden; het is gebleven zoals "
                       "het was.")
            .arg(folder_);
    const qint64 stagedBytes = QFileInfo(staged).size();
    const qint64 expectedBytes = write.writtenSectors * static_cast<qint64>(cdlayout::SectorBytes);
    if (!stagingFlushed)
        return zendarc::failure(notClosed, staged + QStringLiteral(": ") + stagingError);
    if (stagedBytes != expectedBytes)
        return zendarc::failure(notClosed, QStringLiteral("%1: %2 bytes staged, %3 written")
                                               .arg(staged)
                                               .arg(stagedBytes)
                                               .arg(expectedBytes));

    const int session = write.discBefore.sessions + 1;
    QString cueText = firstImage ? QString() : QString::fromUtf8(now->cue.bytes);
    const cuesheet::DiscText discText =
        write.text ? cuesheet::DiscText{write.text->title, write.text->performer}
                   : cuesheet::DiscText{};
    cueText += cuesheet::sessionText(QFileInfo(bin).fileName(), session, write.cueTracks, discText);
    VirtualDisc after = write.discBefore;
    after.status = write.closeDisc ? 2 : 1;
    after.usedBlocks += write.writtenSectors +
                        cdlayout::sessionOverheadSectors(write.firstSession, write.closeDisc);
    after.sessions = session;
    after.tracks += write.trackCount;
    const QByteArray cueBytes = cueText.toUtf8();
    const QByteArray discBytes = after.toText().toUtf8();
    ReplacingFile newCue(FileNames::toPath(cue));
    ReplacingFile newDisc(FileNames::toPath(disc));
    if (!newCue.open() || !newCue.write(cueBytes))
        return zendarc::failure(notClosed, cue + QStringLiteral(": ") + newCue.systemError());
    if (!newDisc.open() || !newDisc.write(discBytes))
        return zendarc::failure(notClosed, disc + QStringLiteral(": ") + newDisc.systemError());

    // The BIN: a first session becomes it (a stale one is set aside until the end), a later
    // one is appended, to be cut off again on failure.
    QString setAside = bin + setAsideSuffix;
    for (int n = 2; QFileInfo::exists(setAside) || QFileInfo(setAside).isSymLink(); ++n)
        setAside = bin + setAsideSuffix + QString::number(n);
    bool setAsideDone = false;
    bool binReplaced = false;
    auto restoreBin = [&] {
        bool restored = true;
        if (binReplaced)
            restored = QFile::remove(bin);
        if (setAsideDone)
            restored = QFile::rename(setAside, bin) && restored;
        if (!firstImage)
            restored = now->binSize < 0 ? !QFileInfo::exists(bin) || QFile::remove(bin)
                                        : QFile::resize(bin, now->binSize);
        return restored;
    };
    const QString notRestored =
        QStringLiteral("Het schijfbeeld in %1 kan niet afgesloten worden, en ook niet hersteld: "
                       "controleer disc.cue, disc.bin en disc.ini.")
            .arg(folder_);
    const QString alsoNotRestored = QStringLiteral("; putting back the image failed as well");
    bool binDone = false;
    QString binError;
    if (firstImage) {
        setAsideDone = now->binSize >= 0 && QFile::rename(bin, setAside);
        binReplaced = (now->binSize < 0 || setAsideDone) && QFile::rename(staged, bin);
        binDone = binReplaced;
        if (!binDone)
            binError = setAsideDone || now->binSize < 0
                           ? QStringLiteral("renaming %1 onto it failed").arg(staged)
                           : QStringLiteral("setting it aside as %1 failed").arg(setAside);
    } else {
        QFile out(bin);
        QFile in(staged);
        binDone = out.open(QIODevice::Append) && in.open(QIODevice::ReadOnly);
        while (binDone && !in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            binDone = !block.isEmpty() && out.write(block) == block.size();
        }
        binDone = out.flush() && binDone && ::fsync(out.handle()) == 0;
        if (!binDone)
            binError = out.error() != QFileDevice::NoError ? out.errorString()
                       : in.error() != QFileDevice::NoError
                           ? staged + QStringLiteral(": ") + in.errorString()
                           : QStringLiteral("fsync failed");
    }
    if (!binDone) {
        const bool restored = restoreBin();
        return zendarc::failure(restored ? QStringLiteral("Het schijfbeeld %1 kan niet aangevuld "
                                                          "worden; het is gebleven zoals het was.")
                                               .arg(bin)
                                         : notRestored,
                                bin + QStringLiteral(": ") + binError +
                                    (restored ? QString() : alsoNotRestored));
    }
    if (!newCue.commit()) {
        const bool restored = restoreBin();
        return zendarc::failure(restored ? notClosed : notRestored,
                                cue + QStringLiteral(": ") + newCue.systemError() +
                                    (restored ? QString() : alsoNotRestored));
    }
    if (!newDisc.commit()) {
        const bool cueBack = writeBack(cue, now->cue);
        const bool restored = restoreBin() && cueBack;
        return zendarc::failure(restored ? notClosed : notRestored,
                                disc + QStringLiteral(": ") + newDisc.systemError() +
                                    (restored ? QString() : alsoNotRestored));
    }
    QFile::remove(staged);
    QFile::remove(setAside);
    return {};
}
