/*
 * Gathers the PNG of each size folder under :/icons into one QIcon.
 */
#include "app/ProgramIcon.h"

#include <QDir>

QIcon programIcon() {
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs, QDir::Name))
        icon.addFile(sizes.filePath(size + QStringLiteral("/nl.zendarc.Zendarc.png")));
    return icon;
}
