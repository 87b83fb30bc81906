// What the libburn back end knows of a CD writer and of the disc in it, from the scan and
// the last disc read.
#pragma once

#include "burn/DriveIdentity.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

struct LibburnDisc {
    int presence = 0;
    int mediaType = -1;
    int status = 3;
    std::int64_t usedBlocks = 0;
    std::int64_t availableBlocks = -1;
    bool atipValid = false;
    std::int64_t atipBlocks = 0;
    int dye = 0;
    QString manufacturer;
    bool erasable = false;
};
struct LibburnDrive : DriveIdentity {
    QString address;
    std::vector<int> speeds; // accepted factors, from the last disc read or the scan
    std::vector<std::pair<int, int>> speedKbps; // factor and the drive's own kB/s
    LibburnDisc disc;                           // as last read in this drive
    bool trayLocked = false;
};
