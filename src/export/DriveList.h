// The drive list: a drop-down of the mounted volumes, the root file system first. Its
// drive is the root path of the chosen volume.
#pragma once

#include <QComboBox>

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    QString drive() const;
    // Chooses the volume that holds path; changing the drive this way signals like a
    // choice of the user.
    void selectDriveOf(const QString& path);

Q_SIGNALS:
    void driveChanged(const QString& drive);
};
