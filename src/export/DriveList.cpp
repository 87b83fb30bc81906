/*
 * Fills a combo box in the constructor with one item per volume: a label to read and the root path
 * as item data. drive() and selectDriveOf() work on that data, not on the label. A change of
 * index, by the user or by code, updates the accessible name before driveChanged goes out.
 */
#include "export/DriveList.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Volumes that can hold a folder (a container's bind-mounted single files cannot), each
// once, the root file system first and the others by their path.
QList<QStorageInfo> folderVolumes() {
    QList<QStorageInfo> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const bool known = std::any_of(volumes.begin(), volumes.end(), [&](const auto& other) {
            return other.rootPath() == volume.rootPath();
        });
        if (volume.isValid() && !known && QFileInfo(volume.rootPath()).isDir())
            volumes.append(volume);
    }
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        if (a.isRoot() != b.isRoot())
            return a.isRoot();
        return a.rootPath() < b.rootPath();
    });
    return volumes;
}

QString volumeText(const QStorageInfo& volume) {
    const QString name = volume.displayName();
    // A name equal to the root path would only repeat it; a volume at /media/usb named STICK reads
    // "/media/usb [STICK]".
    if (name.isEmpty() || name == volume.rootPath())
        return volume.rootPath();
    return volume.rootPath() + u" ["_s + name + u']';
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    for (const QStorageInfo& volume : folderVolumes())
        addItem(volumeText(volume), volume.rootPath());
    // The items are added before the connection below exists, so the first selection emits no
    // driveChanged and the name is set here.
    setAccessibleName(currentText());
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        setAccessibleName(currentText());
        Q_EMIT driveChanged(drive());
    });
}

QString DriveList::drive() const {
    return currentData().toString();
}

void DriveList::selectDriveOf(const QString& path) {
    const int index = findData(QStorageInfo(path).rootPath());
    // A volume that is not in the list leaves the choice as it was.
    if (index >= 0)
        setCurrentIndex(index);
}
