/*
 * Grabs one drive by its address and lets go of it once, whichever way the grab ends. release()
 * and leaveLocked() both finish in forget(), which frees the drive list and clears the pointers,
 * so the destructor's own release does nothing afterwards. A failed grab leaves drive_ null, which
 * callers must test.
 */
#include "burn/LibburnGrab.h"

#include <QFile>

LibburnGrab::LibburnGrab(LibburnApi& api, const QString& address, bool keepLocked, int load)
    : api_(api), keepLocked_(keepLocked) {
    if (api_.driveScanAndGrab(&info_, QFile::encodeName(address), load) > 0 && info_)
        drive_ = info_[0].drive;
}

void LibburnGrab::release(int eject) {
    if (drive_) {
        // Ejecting goes before keeping the lock: a nonzero eject takes the plain release even for
        // a locked tray.
        if (keepLocked_ && !eject)
            api_.driveLeaveLocked(drive_);
        else
            api_.driveRelease(drive_, eject);
    }
    forget();
}

void LibburnGrab::leaveLocked() {
    if (drive_)
        api_.driveLeaveLocked(drive_);
    forget();
}

void LibburnGrab::forget() {
    if (info_)
        api_.driveInfoFree(info_);
    info_ = nullptr;
    drive_ = nullptr;
}

QString driveAccessText(const QString& address) {
    return QStringLiteral("De schrijver %1 kon niet geopend worden.").arg(address);
}
