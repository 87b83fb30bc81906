/*
 * Puts together the program's writer. A LibburnWriter is made in every case; when the image folder
 * exists, a VirtualRecorder joins it and a CombinedWriter takes ownership of both, so the caller
 * handles a single CdWriter either way.
 */
#include "burn/CdWriterFactory.h"

#include "burn/CdCacheFolder.h"
#include "burn/CombinedWriter.h"
#include "burn/LibburnWriter.h"
#include "burn/VirtualRecorder.h"

#include <QFileInfo>

std::unique_ptr<CdWriter> createCdWriter(const QString& imageFolder, const QString& stationName,
                                         std::shared_ptr<TrackLengthCache> lengths) {
    // The CD-DA caches that runs which crashed during a write left behind.
    CdCacheFolder::removeStale();
    auto real = std::make_unique<LibburnWriter>();
    if (lengths)
        real->useTrackLengths(lengths);
    real->setStationName(stationName);
    if (imageFolder.isEmpty() || !QFileInfo(imageFolder).isDir())
        return real;
    VirtualRecorder::Config config;
    config.drives.push_back(VirtualRecorder::folderDrive(imageFolder));
    auto virtualRecorder = std::make_unique<VirtualRecorder>(std::move(config));
    if (lengths)
        virtualRecorder->useTrackLengths(lengths);
    virtualRecorder->setStationName(stationName);
    std::vector<std::unique_ptr<CdWriter>> backends;
    // The order sets the drive numbers: with two real drives found, the virtual recorder's drive
    // becomes number 3.
    backends.push_back(std::move(real));
    backends.push_back(std::move(virtualRecorder));
    return std::make_unique<CombinedWriter>(std::move(backends));
}
