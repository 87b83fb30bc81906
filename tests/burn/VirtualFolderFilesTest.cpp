// The files a virtual recorder's folder holds as text: disc.ini, the disc in the tray, and
// drive.ini, the faults a test asks of the drive. Both read as the disc images and test
// folders made so far have them, line endings, comments and spacing included.
#include "burn/VirtualDisc.h"
#include "burn/VirtualRecorder.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

VirtualDisc closedCdRw() {
    VirtualDisc disc = VirtualDisc::blankCdRw();
    disc.status = 2;
    disc.usedBlocks = 20150;
    disc.sessions = 1;
    disc.tracks = 3;
    return disc;
}

QByteArray withCrLf(QByteArray text) {
    return text.replace("\n", "\r\n");
}

} // namespace

TEST(VirtualFolderFiles, discFileReadsAsWrittenByTheRecorderByHandAndByTheTests) {
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("disc.ini"));
    VirtualDisc fortyMinutes = VirtualDisc::blankCdR();
    fortyMinutes.atipBlocks = 5000;
    const struct {
        const char* what;
        QByteArray text;
        VirtualDisc disc;
    } rows[] = {
        {"as the recorder writes it", closedCdRw().toText().toUtf8(), closedCdRw()},
        {"with crlf", withCrLf(closedCdRw().toText().toUtf8()), closedCdRw()},
        {"the demo's blank disc",
         "; The disc in a Zendarc virtual recorder.\n[Disc]\nPresent=1\nTrayOpen=0\nMediaType=1\n"
         "Status=0\nAtipBlocks=359846\nManufacturer=Taiyo Yuden Company Limited\nDye=1\n"
         "UsedBlocks=0\nSessions=0\nTracks=0\n",
         VirtualDisc::blankCdR()},
        {"spaced, commented, in another order, with keys of its own",
         "# disc for the journey\n[Disc]\n  Tracks = 0\nSessions=0\nUsedBlocks=0\nDye=1\n"
         "Manufacturer = Taiyo Yuden Company Limited  \n; size\nAtipBlocks=5000\nColour=blue\n"
         "Status=0\nMediaType=1\nTrayOpen=0\nPresent=1\n",
         fortyMinutes},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(fixtures::writeBytes(file, row.text));
        EXPECT_EQ(VirtualDisc::load(file), row.disc) << row.what;
    }
}

TEST(VirtualFolderFiles, aDiscFileMissingAKeyOrAValidNumberReadsAsDamaged) {
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("disc.ini"));
    const QByteArray good = closedCdRw().toText().toUtf8();
    const struct {
        const char* what;
        QByteArray text;
    } rows[] = {
        {"no manufacturer", QByteArray(good).replace("Manufacturer=", "Maker=")},
        {"tracks not a number", QByteArray(good).replace("Tracks=3", "Tracks=drie")},
        {"sessions out of range", QByteArray(good).replace("Sessions=1", "Sessions=100")},
        {"used blocks negative", QByteArray(good).replace("UsedBlocks=20150", "UsedBlocks=-1")},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(fixtures::writeBytes(file, row.text));
        EXPECT_EQ(VirtualDisc::load(file), VirtualDisc::damagedFile()) << row.what;
    }
}

TEST(VirtualFolderFiles, driveFileGivesTheFaultsItNamesAndNoneOtherwise) {
    const QTemporaryDir folder;
    const struct {
        const char* what;
        QByteArray text; // empty: no drive.ini
        int readOffsetFrames;
        std::int64_t readErrorAtSector;
        std::int64_t misreadByte;
    } rows[] = {
        {"no file", "", 0, -1, -1},
        {"every fault", "[Drive]\nReadOffsetFrames=-667\nReadErrorAtSector=900\nMisreadByte=12\n",
         -667, 900, 12},
        {"one fault, crlf and a comment", "; kras\r\n[Drive]\r\nMisreadByte = 825\r\n", 0, -1, 825},
        {"not a number", "[Drive]\nReadOffsetFrames=veel\nReadErrorAtSector=\n", 0, -1, -1},
        {"under another section", "[Disc]\nMisreadByte=12\n", 0, -1, -1},
    };
    for (const auto& row : rows) {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("drive.ini"));
        QFile::remove(file);
        if (!row.text.isEmpty()) {
            ASSERT_TRUE(fixtures::writeBytes(file, row.text));
        }
        const VirtualDrive drive = VirtualRecorder::folderDrive(folder.path());
        EXPECT_EQ(drive.readOffsetFrames, row.readOffsetFrames) << row.what;
        EXPECT_EQ(drive.readErrorAtSector, row.readErrorAtSector) << row.what;
        EXPECT_EQ(drive.misreadByte, row.misreadByte) << row.what;
    }
}
