#include "burn/ImageFolderWriter.h"

#include "burn/VirtualRecorder.h"
#include "result/FailureLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString lockFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral(".zendarc-cd-image.lock"));
}

QString sessionFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("session.part"));
}

} // namespace

void ImageFolderWriter::sweepKilledRun(const QString& folder) {
    const QString lock = lockFile(folder);
    const int descriptor = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // A lock no one holds belongs to a run that ended without cleaning up.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        QFile::remove(sessionFile(folder));
        if (!QFileInfo::exists(VirtualRecorder::cueFile(folder)))
            QFile::remove(VirtualRecorder::discFile(folder));
        QFile::remove(lock);
    }
    ::close(descriptor);
}

std::optional<QString> ImageFolderWriter::existingImageFile(const QString& folder) {
    for (const QString& file : {VirtualRecorder::discFile(folder), VirtualRecorder::cueFile(folder),
                                VirtualRecorder::binFile(folder)})
        if (QFileInfo::exists(file))
            return file;
    return std::nullopt;
}

zendarc::Result<std::unique_ptr<ImageFolderWriter>> ImageFolderWriter::open(const QString& folder) {
    sweepKilledRun(folder);
    if (const std::optional<QString> existing = existingImageFile(folder))
        return zendarc::failure(
            QStringLiteral("De map %1 bevat al een CD-image (%2); kies een lege map.")
                .arg(QDir::toNativeSeparators(folder), QFileInfo(*existing).fileName()),
            *existing + QStringLiteral(": exists"));
    VirtualRecorder::Config config;
    config.drives.push_back(VirtualRecorder::folderDrive(folder));
    config.paceFactor = 0;
    auto recorder = std::make_unique<VirtualRecorder>(std::move(config));
    recorder->ScanDrives();
    recorder->setCurrentDrive(1);
    const int lock = ::open(QFile::encodeName(lockFile(folder)).constData(),
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0)
        ::flock(lock, LOCK_EX | LOCK_NB);
    // Made before the disc goes in, so a refused disc is cleaned up as well.
    std::unique_ptr<ImageFolderWriter> writer(
        new ImageFolderWriter(folder, std::move(recorder), lock));
    if (!writer->recorder_->insertDisc(VirtualDisc::blankCdR(), 1))
        return zendarc::failure(QStringLiteral("In de map %1 kan niet geschreven worden.")
                                    .arg(QDir::toNativeSeparators(folder)),
                                VirtualRecorder::discFile(folder) +
                                    QStringLiteral(": the blank disc cannot be written"));
    return writer;
}

ImageFolderWriter::ImageFolderWriter(QString folder, std::unique_ptr<VirtualRecorder> recorder,
                                     int lock)
    : folder_(std::move(folder)), recorder_(std::move(recorder)), lock_(lock) {}

ImageFolderWriter::~ImageFolderWriter() {
    recorder_->Shutdown();
    recorder_.reset();
    if (!QFileInfo::exists(cueFile()))
        QFile::remove(VirtualRecorder::discFile(folder_));
    if (lock_ >= 0) {
        QFile::remove(lockFile(folder_));
        ::close(lock_);
    }
}

CdWriter& ImageFolderWriter::writer() {
    return *recorder_;
}

QString ImageFolderWriter::cueFile() const {
    return VirtualRecorder::cueFile(folder_);
}

QString ImageFolderWriter::binFile() const {
    return VirtualRecorder::binFile(folder_);
}
