#include "CdWriterFactory.h"

#include "CdCacheFolder.h"
#include "CombinedWriter.h"
#include "LibburnWriter.h"
#include "VirtualRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString imageFolderSetting(const QString& iniPath) {
    return iniSetting(iniPath, QStringLiteral("CDWriter"), QStringLiteral("ImageFolder"));
}

QString iniSetting(const QString& iniPath, const QString& section, const QString& key) {
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0 &&
            line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

std::unique_ptr<CdWriter> createCdWriter(const QString& iniPath,
                                         std::shared_ptr<TrackLengthCache> lengths) {
    // The CD-DA caches that runs which crashed during a write left behind.
    CdCacheFolder::removeStale();
    auto real = std::make_unique<LibburnWriter>();
    if (lengths)
        real->useTrackLengths(lengths);
    const QString station = iniSetting(iniPath, QStringLiteral("Station"), QStringLiteral("Name"));
    real->setStationName(station);
    const QString folder = imageFolderSetting(iniPath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return real;
    VirtualRecorder::Config config;
    config.drives.push_back(VirtualRecorder::folderDrive(folder));
    auto virtualRecorder = std::make_unique<VirtualRecorder>(std::move(config));
    if (lengths)
        virtualRecorder->useTrackLengths(lengths);
    virtualRecorder->setStationName(station);
    std::vector<std::unique_ptr<CdWriter>> backends;
    backends.push_back(std::move(real));
    backends.push_back(std::move(virtualRecorder));
    return std::make_unique<CombinedWriter>(std::move(backends));
}
