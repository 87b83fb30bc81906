#include "burn/ImageFolderWriter.h"

#include "burn/VirtualRecorder.h"
#include "result/FailureLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::optional<QString> ImageFolderWriter::existingImageFile(const QString& folder) {
    for (const QString& file : {VirtualRecorder::discFile(folder), VirtualRecorder::cueFile(folder),
                                VirtualRecorder::binFile(folder)})
        if (QFileInfo::exists(file))
            return file;
    return std::nullopt;
}

zendarc::Result<std::unique_ptr<ImageFolderWriter>> ImageFolderWriter::open(const QString& folder) {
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
    // Made before the disc goes in, so a refused disc is cleaned up as well.
    std::unique_ptr<ImageFolderWriter> writer(new ImageFolderWriter(folder, std::move(recorder)));
    if (!writer->recorder_->insertDisc(VirtualDisc::blankCdR(), 1))
        return zendarc::failure(QStringLiteral("In de map %1 kan niet geschreven worden.")
                                    .arg(QDir::toNativeSeparators(folder)),
                                VirtualRecorder::discFile(folder) +
                                    QStringLiteral(": the blank disc cannot be written"));
    return writer;
}

ImageFolderWriter::ImageFolderWriter(QString folder, std::unique_ptr<VirtualRecorder> recorder)
    : folder_(std::move(folder)), recorder_(std::move(recorder)) {}

ImageFolderWriter::~ImageFolderWriter() {
    recorder_->Shutdown();
    recorder_.reset();
    if (!QFileInfo::exists(cueFile()))
        QFile::remove(VirtualRecorder::discFile(folder_));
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
