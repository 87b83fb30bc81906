// Builds the CD writer the program uses: the real drives through libburn, and when the
// settings file names an existing folder under [CDWriter] ImageFolder=, a virtual recorder
// on that folder listed after them. It first removes the CD-DA caches that runs which
// crashed during a write left behind (CdCacheFolder::removeStale).
#pragma once

#include "CdWriter.h"

#include <QString>
#include <memory>

class TrackLengthCache;

// The writer takes the station's name ([Station] Name) for the CD-TEXT.
// The ImageFolder value of section CDWriter in the INI file; empty when absent. Section
// and key names are matched without regard to case, the value is taken as typed (blanks
// around it removed).
QString imageFolderSetting(const QString& iniPath);
// A value of the INI file by the same rules; empty when absent.
QString iniSetting(const QString& iniPath, const QString& section, const QString& key);

// `lengths` counts the tracks' frames for the size estimate; without one the writers
// share the program's cache (TrackLengthCache::instance()).
std::unique_ptr<CdWriter> createCdWriter(const QString& iniPath,
                                         std::shared_ptr<TrackLengthCache> lengths = {});
