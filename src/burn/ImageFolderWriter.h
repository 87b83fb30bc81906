// The writer of one CUE/BIN image in a folder of the user's, for zendarc-cli cd-image: a
// virtual recorder on that folder alone that writes as fast as it can, with a blank CD-R in
// its tray. The folder must hold no image yet. When the writer goes without a committed
// image (a refusal, a failure, a cancel), the disc description it put there goes too, so
// the folder is left as the user gave it. While it writes, a hidden lock file of its own
// stands in the folder, so that what a run killed outright left (its disc description and
// its partial session) can be told apart from an image and swept by the next run.
#pragma once

#include "burn/api/CdWriter.h"
#include "result/Result.h"

#include <QString>
#include <memory>
#include <optional>

class VirtualRecorder;

class ImageFolderWriter {
public:
    // Removes what a killed run of this writer left in `folder`; a running one is left alone.
    static void sweepKilledRun(const QString& folder);
    // The file of an image already in `folder` (disc.ini, disc.cue or disc.bin), if any.
    static std::optional<QString> existingImageFile(const QString& folder);
    // Fails when the folder holds an image already or the disc cannot be put in it.
    static zendarc::Result<std::unique_ptr<ImageFolderWriter>> open(const QString& folder);
    ~ImageFolderWriter();
    ImageFolderWriter(const ImageFolderWriter&) = delete;
    ImageFolderWriter& operator=(const ImageFolderWriter&) = delete;

    CdWriter& writer();
    QString cueFile() const;
    QString binFile() const;

private:
    ImageFolderWriter(QString folder, std::unique_ptr<VirtualRecorder> recorder, int lock);

    QString folder_;
    std::unique_ptr<VirtualRecorder> recorder_;
    int lock_; // the descriptor that holds the lock file's lock, -1 without one
};
