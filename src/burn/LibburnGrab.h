// A libburn drive grabbed for one operation, let go of again when the grab ends.
#pragma once

#include "burn/LibburnApi.h"

#include <QString>

// The drive at `address`, grabbed for one operation. Made, released and dropped on the
// drive thread. A drive whose tray the user locked is let go of without unlocking it.
class LibburnGrab {
public:
    LibburnGrab(LibburnApi& api, const QString& address, bool keepLocked, int load = 0);
    ~LibburnGrab() { release(0); }
    LibburnGrab(const LibburnGrab&) = delete;
    LibburnGrab& operator=(const LibburnGrab&) = delete;
    burn::burn_drive* drive() const { return drive_; }
    burn::burn_drive_info* info() const { return drive_ ? info_ : nullptr; }
    void release(int eject);
    void leaveLocked();
    // After libburn's abort the library has let go of every drive itself.
    void abandon() {
        info_ = nullptr;
        drive_ = nullptr;
    }

private:
    void forget();
    LibburnApi& api_;
    bool keepLocked_ = false;
    burn::burn_drive_info* info_ = nullptr;
    burn::burn_drive* drive_ = nullptr;
};

// The refusal when the drive at `address` cannot be grabbed.
QString driveAccessText(const QString& address);
