// One drive of the virtual recorder: its folder, what it reports of itself, and the faults
// it is told to make when it writes or reads back.
#pragma once

#include "burn/BurnErrors.h"
#include "burn/DriveIdentity.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct VirtualDrive : DriveIdentity {
    VirtualDrive()
        : DriveIdentity{QStringLiteral("ZENDARC"),
                        QStringLiteral("VIRTUAL CD-RW"),
                        QStringLiteral("1.0"),
                        2097152,
                        true,
                        true} {}

    QString folder; // holds disc.ini, disc.cue and disc.bin
    QString letter; // empty: the folder
    std::vector<int> acceptedSpeeds = {4, 8, 10, 12, 16, 20, 24, 32, 40, 48};
    // A write fails with failCode when it is about to write this block of the session
    // (0-based, pauses included); -1 never.
    std::int64_t failAtBlock = -1;
    std::int32_t failCode = burnerror::WriteFailed;
    // Reading back: the drive reads written frame f at frame f + readOffsetFrames; a read
    // of this BIN sector fails (-1 never); the hook runs on the image just before the check.
    // A byte of the BIN (-1 none) always reads with its bits inverted, as a scratch that the
    // drive's error correction misses.
    int readOffsetFrames = 0;
    std::int64_t readErrorAtSector = -1;
    std::int64_t misreadByte = -1;
    std::function<void(const QString& folder)> beforeVerify;
};
