#include "settings/ZendarcSettings.h"

#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct Place {
    QString section;
    QString key;
};

const Place RecordingsFolder{QStringLiteral("Files"), QStringLiteral("RecPath")};
const Place Continuous{QStringLiteral("Player"), QStringLiteral("Doorlopend")};
const Place Station{QStringLiteral("Station"), QStringLiteral("Name")};
const Place ImageFolder{QStringLiteral("CDWriter"), QStringLiteral("ImageFolder")};
const Place RetentionDays{QStringLiteral("Archive"), QStringLiteral("RetentionDays")};
const Place SilenceMinutes{QStringLiteral("Archive"), QStringLiteral("SilenceMinutes")};
const Place SilenceLevel{QStringLiteral("Archive"), QStringLiteral("SilenceLevel")};
const Place MarksFolder{QStringLiteral("Marks"), QStringLiteral("Folder")};

IniFile pointedAt(const QString& file, const Place& place) {
    IniFile ini;
    ini.setFile(file);
    ini.setSection(place.section);
    ini.setKey(place.key);
    return ini;
}

zendarc::Result<void> write(const QString& file, const Place& place, const QString& value) {
    // The settings file in the user's configuration folder is in a folder of its own, which
    // the first write makes.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return pointedAt(file, place).write(value);
}

} // namespace

ZendarcSettings ZendarcSettings::read(const QString& file) {
    // Read once, so the settings come from one state of the file.
    QFile in(file);
    const QByteArray content = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    const auto value = [&file, &content](const Place& place) {
        return pointedAt(file, place).valueIn(content).value_or(QString());
    };
    ZendarcSettings settings;
    settings.recordingsFolder = value(RecordingsFolder);
    settings.continuous = value(Continuous) == u"1";
    settings.station = value(Station);
    settings.imageFolder = value(ImageFolder);
    settings.retentionDays = value(RetentionDays);
    settings.silenceMinutes = value(SilenceMinutes);
    settings.silenceLevel = value(SilenceLevel);
    settings.marksFolder = value(MarksFolder);
    return settings;
}

QString ZendarcSettings::placeOf(ArchiveKey key) {
    const Place& place = key == ArchiveKey::RetentionDays    ? RetentionDays
                         : key == ArchiveKey::SilenceMinutes ? SilenceMinutes
                                                             : SilenceLevel;
    return QStringLiteral("%1 onder [%2]").arg(place.key, place.section);
}

zendarc::Result<void> ZendarcSettings::writeRecordingsFolder(const QString& file,
                                                             const QString& folder) {
    return write(file, RecordingsFolder, folder);
}

zendarc::Result<void> ZendarcSettings::writeContinuous(const QString& file, bool on) {
    return write(file, Continuous, on ? QStringLiteral("1") : QStringLiteral("0"));
}
