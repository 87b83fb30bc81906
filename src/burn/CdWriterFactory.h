// Builds the CD writer the program uses: the real drives through libburn, and when
// imageFolder names an existing folder (the settings' [CDWriter] ImageFolder=), a virtual
// recorder on that folder listed after them. It first removes the CD-DA caches that runs
// which crashed during a write left behind (CdCacheFolder::removeStale).
#pragma once

#include "burn/api/CdWriter.h"

#include <QString>
#include <memory>

class TrackLengthCache;

// The writers take the station's name ([Station] Name) for the CD-TEXT. `lengths` counts
// the tracks' frames for the size estimate; without one the writers share the program's
// cache (TrackLengthCache::instance()).
std::unique_ptr<CdWriter> createCdWriter(const QString& imageFolder, const QString& stationName,
                                         std::shared_ptr<TrackLengthCache> lengths = {});
