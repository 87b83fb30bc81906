// The check after a libburn write: the drive grabbed again, the last session of its disc
// read through burn_read_audio and compared, track for track, with what was sent.
#pragma once

#include "burn/AudioVerifier.h"
#include "burn/LibburnApi.h"

#include <QString>
#include <vector>

class LibburnReadBack {
public:
    LibburnReadBack(LibburnApi& api, QString address, bool keepLocked);
    // Runs on the drive thread, with the drive released; `expected` in the order written.
    audioverify::Result verify(const std::vector<audioverify::Track>& expected);

private:
    LibburnApi& api_;
    QString address_;
    bool keepLocked_ = false;
};
