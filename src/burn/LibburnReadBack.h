// The check after a libburn write: the drive grabbed again, the last session of its disc
// read through burn_read_audio and compared, track for track, with what was sent. The
// check reports how far it has read and stops at the next read once it is cancelled: a
// read of 75 sectors takes at most a second at single speed.
#pragma once

#include "burn/AudioVerifier.h"
#include "burn/LibburnApi.h"

#include <QString>
#include <atomic>
#include <vector>

class LibburnReadBack {
public:
    // `cancelled` is watched before every read; `percent` follows the reads through the
    // session (0 to 99).
    LibburnReadBack(LibburnApi& api, QString address, bool keepLocked,
                    const std::atomic<bool>& cancelled, std::atomic<int>& percent);
    // Runs on the drive thread, with the drive released; `expected` in the order written.
    // A cancelled check is not checked.
    audioverify::Result verify(const std::vector<audioverify::Track>& expected);

private:
    audioverify::Result compare(const std::vector<audioverify::Track>& expected);

    LibburnApi& api_;
    QString address_;
    bool keepLocked_ = false;
    const std::atomic<bool>& cancelled_;
    std::atomic<int>& percent_;
};
