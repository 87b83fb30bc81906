// The settings of zendarc.ini: which key each one is read from, what a setting not given
// reads as, and that the windows' writers change their one value and nothing else.
#include "settings/ZendarcSettings.h"

#include "support/AudioFixtures.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

void PrintTo(const ZendarcSettings& settings, std::ostream* out) {
    *out << "{folder \"" << settings.recordingsFolder.toStdString() << "\", continuous "
         << settings.continuous << ", speed \"" << settings.playbackSpeed.toStdString()
         << "\", skip silence " << settings.skipSilence << ", station \""
         << settings.station.toStdString() << "\", images \"" << settings.imageFolder.toStdString()
         << "\", retention \"" << settings.retentionDays.toStdString() << "\", silence \""
         << settings.silenceMinutes.toStdString() << "\" below \""
         << settings.silenceLevel.toStdString() << "\"}";
}

namespace {

struct ZendarcSettingsTest : testing::Test {
    void store(const QByteArray& bytes) const { ASSERT_TRUE(fixtures::writeBytes(file, bytes)); }
    QByteArray stored() const {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("zendarc.ini"));
};

ZendarcSettings settingsWith(const std::function<void(ZendarcSettings&)>& change) {
    ZendarcSettings settings;
    change(settings);
    return settings;
}

const QByteArray EveryKey = "; Zendarc\r\n"
                            "[Files]\r\nRecPath=C:\\Opnames\\ \r\n\r\n"
                            "[Player]\r\nDoorlopend=1\r\nSpeed=1,5\r\nSkipSilence=1\r\n\r\n"
                            "[Station]\r\nName=Radio Zuid \"FM\"\r\n\r\n"
                            "[CDWriter]\r\nImageFolder=/srv/cd image/\r\n\r\n"
                            "[Archive]\r\nRetentionDays=14\r\nSilenceMinutes=5,5\r\n"
                            "SilenceLevel=-50 dB\r\n";

} // namespace

TEST_F(ZendarcSettingsTest, EachSettingIsReadFromItsOwnKeyAsStored) {
    const struct {
        const char* what;
        QByteArray file;
        ZendarcSettings expected;
    } rows[] = {
        {"every key", EveryKey, settingsWith([](ZendarcSettings& s) {
             s.recordingsFolder = QStringLiteral("C:\\Opnames\\");
             s.continuous = true;
             s.playbackSpeed = QStringLiteral("1,5");
             s.skipSilence = true;
             s.station = QStringLiteral("Radio Zuid \"FM\"");
             s.imageFolder = QStringLiteral("/srv/cd image/");
             s.retentionDays = QStringLiteral("14");
             s.silenceMinutes = QStringLiteral("5,5");
             s.silenceLevel = QStringLiteral("-50 dB");
         })},
        {"an empty file", "", ZendarcSettings{}},
        {"sections and keys in another case",
         "[files]\nrecpath=/opnames\n[PLAYER]\nDOORLOPEND=1\n[station]\nname=Radio\n",
         settingsWith([](ZendarcSettings& s) {
             s.recordingsFolder = QStringLiteral("/opnames");
             s.continuous = true;
             s.station = QStringLiteral("Radio");
         })},
        {"keys under a section not their own",
         "[Station]\nRecPath=/x\nDoorlopend=1\n[Archive]\nName=Radio\nImageFolder=/img\n"
         "[Files]\nRetentionDays=14\nSilenceMinutes=5\nSilenceLevel=-50\n",
         ZendarcSettings{}},
        {"values in quotes keep their spaces", "[Files]\nRecPath=\" /opnames \"\n",
         settingsWith(
             [](ZendarcSettings& s) { s.recordingsFolder = QStringLiteral(" /opnames "); })},
    };
    for (const auto& row : rows) {
        store(row.file);
        EXPECT_EQ(ZendarcSettings::read(file), row.expected) << row.what;
    }
}

TEST_F(ZendarcSettingsTest, ContinuousIsOnOnlyWhenStoredAsOne) {
    const struct {
        QByteArray line;
        bool on;
    } rows[] = {
        {"Doorlopend=1", true},   {"Doorlopend = 1 ", true}, {"Doorlopend=\"1\"", true},
        {"Doorlopend=0", false},  {"Doorlopend=ja", false},  {"Doorlopend=true", false},
        {"Doorlopend=01", false}, {"Doorlopend=", false},    {"Doorlopen=1", false},
    };
    for (const auto& row : rows) {
        store("[Player]\n" + row.line + "\n");
        EXPECT_EQ(ZendarcSettings::read(file).continuous, row.on) << row.line.constData();
    }
}

TEST_F(ZendarcSettingsTest, AMissingOrUnreadableFileGivesNoSettings) {
    EXPECT_EQ(ZendarcSettings::read(file), ZendarcSettings{});
    EXPECT_EQ(ZendarcSettings::read(dir.path()), ZendarcSettings{}) << "a folder in its place";
}

TEST_F(ZendarcSettingsTest, WritersChangeTheirOneValueAndKeepEveryOtherByte) {
    const auto folder = [this](const QString& typed) {
        return [this, typed] { return ZendarcSettings::writeRecordingsFolder(file, typed); };
    };
    const auto continuous = [this](bool on) {
        return [this, on] { return ZendarcSettings::writeContinuous(file, on); };
    };
    const auto speed = [this](const QString& typed) {
        return [this, typed] { return ZendarcSettings::writePlaybackSpeed(file, typed); };
    };
    const auto skipSilence = [this](bool on) {
        return [this, on] { return ZendarcSettings::writeSkipSilence(file, on); };
    };
    const struct {
        const char* what;
        QByteArray before;
        std::function<zendarc::Result<void>()> write;
        QByteArray after;
    } rows[] = {
        {"folder replaced as typed in a crlf file", EveryKey, folder(QStringLiteral("D:\\Nieuw")),
         QByteArray(EveryKey).replace("C:\\Opnames\\", "D:\\Nieuw")},
        {"continuous switched off in place", EveryKey, continuous(false),
         QByteArray(EveryKey).replace("Doorlopend=1", "Doorlopend=0")},
        {"continuous on: its section added in the file's line ending", "[Files]\r\nRecPath=/a\r\n",
         continuous(true), "[Files]\r\nRecPath=/a\r\n[Player]\r\nDoorlopend=1\r\n"},
        {"folder added to its section", "[Files]\n; map\n\n[Player]\nDoorlopend=1\n",
         folder(QStringLiteral("/opnames/")),
         "[Files]\n; map\nRecPath=/opnames/\n\n[Player]\nDoorlopend=1\n"},
        {"a new file", QByteArray(), continuous(true), "[Player]\nDoorlopend=1\n"},
        {"speed replaced in place", EveryKey, speed(QStringLiteral("2")),
         QByteArray(EveryKey).replace("Speed=1,5", "Speed=2")},
        {"silence skip switched off in place", EveryKey, skipSilence(false),
         QByteArray(EveryKey).replace("SkipSilence=1", "SkipSilence=0")},
        {"speed added beside \"Doorlopend\"", "[Player]\nDoorlopend=1\n",
         speed(QStringLiteral("0.75")), "[Player]\nDoorlopend=1\nSpeed=0.75\n"},
    };
    for (const auto& row : rows) {
        QFile::remove(file);
        if (!row.before.isEmpty())
            store(row.before);
        ASSERT_TRUE(row.write().ok()) << row.what;
        EXPECT_EQ(stored(), row.after) << row.what;
    }
}

TEST_F(ZendarcSettingsTest, WritersMakeTheSettingsFolderWhenItIsNotThereYet) {
    file = dir.filePath(QStringLiteral("config/zendarc/zendarc.ini"));
    ASSERT_TRUE(ZendarcSettings::writeContinuous(file, true).ok());
    ASSERT_TRUE(ZendarcSettings::writeRecordingsFolder(file, QStringLiteral("/opnames")).ok());
    EXPECT_EQ(stored(), QByteArray("[Player]\nDoorlopend=1\n[Files]\nRecPath=/opnames\n"));
}
