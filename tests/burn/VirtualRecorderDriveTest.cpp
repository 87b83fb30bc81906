// The virtual recorder's drives, disc, tray and erase, and the factory that offers it.
#include "burn/BurnFixtures.h"
#include "burn/CdLayout.h"
#include "burn/CdWriterFactory.h"
#include "burn/VirtualDisc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace burntest;

namespace {

// Drives the virtual recorder as a client would and checks its properties and the events it
// raises. The fixture describes two folder-backed drives with deliberately different abilities,
// and a test can still change that configuration before start() builds the recorder, attaches the
// event collector and scans. Refusals are checked straight after the call that causes them, while
// longer operations first need the event loop to run, through waitIdle or a timed loop. The
// factory tests skip the fixture: they obtain a writer from createCdWriter, or a disc folder from
// the demo script, and check that the virtual drive turns up there.
class VirtualDrives : public testing::Test {
protected:
    // Fills in the configuration only. No recorder exists until a test calls start(), so drives,
    // scan errors and pace can still be altered in the test body.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkdir(QStringLiteral("a"));
        QDir(root.path()).mkdir(QStringLiteral("b"));
        // The first drive overrides its identity and keeps folderDrive's abilities; the second
        // does the reverse. Between them the tests see both the defaults and the overrides.
        VirtualDrive small = VirtualRecorder::folderDrive(root.filePath(QStringLiteral("a")));
        small.vendor = QStringLiteral("PLEXTOR");
        small.product = QStringLiteral("PX-W4012A");
        small.revision = QStringLiteral("1.07");
        small.letter = QStringLiteral("E:");
        VirtualDrive large = VirtualRecorder::folderDrive(root.filePath(QStringLiteral("b")));
        large.bufferSize = 8388608;
        large.burnProof = false;
        large.sessionAtOnce = false;
        large.acceptedSpeeds = {4, 8, 16};
        config.drives = {small, large};
        config.paceFactor = 0;
    }
    // May be called several times in one test; each call builds a new recorder and collector from
    // the present config. The collector is attached before ScanDrives because scan errors are
    // raised during that call and would otherwise be missed.
    void start() {
        recorder = std::make_unique<VirtualRecorder>(config);
        events = std::make_unique<Recorder>(*recorder);
        recorder->ScanDrives();
    }

    // Members are destroyed in reverse order: the collector goes before the recorder it listens
    // to, and the folder goes last, after the recorder has finished with it.
    QTemporaryDir root;
    VirtualRecorder::Config config;
    std::unique_ptr<VirtualRecorder> recorder;
    std::unique_ptr<Recorder> events;
};

TEST_F(VirtualDrives, eachDriveReportsItsOwnIdentity) {
    start();
    ASSERT_TRUE(events->errors.empty());
    ASSERT_EQ(recorder->DriveCount(), 2);
    EXPECT_EQ(recorder->CurrentDrive(), 1);
    EXPECT_EQ(recorder->DriveVendor(), QStringLiteral("PLEXTOR"));
    EXPECT_EQ(recorder->DriveProduct(), QStringLiteral("PX-W4012A"));
    EXPECT_EQ(recorder->DriveRevision(), QStringLiteral("1.07"));
    EXPECT_EQ(recorder->DriveLetter(), QStringLiteral("E:"));
    // SetUp gives this drive no buffer size, so 2 MiB is what folderDrive supplies. The second
    // drive's 8 MiB was set explicitly.
    EXPECT_EQ(recorder->DriveBufferSize(), 2097152);
    EXPECT_TRUE(recorder->DriveBurnProof());
    EXPECT_TRUE(recorder->SessionAtOnceSupported());
    recorder->setCurrentDrive(2);
    EXPECT_EQ(recorder->CurrentDrive(), 2);
    EXPECT_EQ(recorder->DriveVendor(), QStringLiteral("ZENDARC"));
    // A drive without a configured letter reports its folder path in that place.
    EXPECT_EQ(recorder->DriveLetter(), root.filePath(QStringLiteral("b")));
    EXPECT_EQ(recorder->DriveBufferSize(), 8388608);
    EXPECT_FALSE(recorder->DriveBurnProof());
    EXPECT_FALSE(recorder->SessionAtOnceSupported());
    // Drives are numbered from 1, so 3 is past the end of two drives. The bad number raises one
    // error and leaves the earlier selection standing.
    recorder->setCurrentDrive(3);
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(recorder->CurrentDrive(), 2);
}

TEST_F(VirtualDrives, scanReportsTheConfiguredErrorsDuringTheCall) {
    // The last code is none of the named constants: a configured code must come through unchanged,
    // whatever its value.
    const std::vector<std::int32_t> codes = {CdWriter::ErrNoDriveFound,
                                             CdWriter::ErrNoCdWriterFound,
                                             CdWriter::ErrScanInterrupted, -1234};
    for (const std::int32_t code : codes) {
        config.drives.clear();
        config.scanErrors = {{code, QStringLiteral("scan")}};
        config.accessDeniedDrives = QStringLiteral("/dev/sr1, /dev/sr2");
        start();
        ASSERT_EQ(events->errors.size(), 1u) << code;
        EXPECT_EQ(events->errors[0].first, code);
        EXPECT_EQ(recorder->DriveCount(), 0);
        EXPECT_EQ(recorder->AccessDeniedDrives(), QStringLiteral("/dev/sr1, /dev/sr2"));
    }
    // With neither drives nor configured errors, the recorder has to raise ErrNoDriveFound of its
    // own accord.
    config.scanErrors.clear();
    start();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, CdWriter::ErrNoDriveFound);
}

TEST_F(VirtualDrives, speedProbeListsOnlyTheAcceptedFactors) {
    start();
    // Finds the supported speeds the way a client can: request each factor from 64 down to 1 and
    // keep those that read back unchanged. A request the drive replaces by another speed is
    // thereby left out.
    auto probe = [this] {
        std::vector<int> listed;
        for (int i = 64; i >= 1; --i) {
            recorder->setWriteSpeed(i);
            if (recorder->WriteSpeed() == i)
                listed.push_back(i);
        }
        return listed;
    };
    EXPECT_EQ(probe(), (std::vector<int>{48, 40, 32, 24, 20, 16, 12, 10, 8, 4}));
    recorder->setCurrentDrive(2);
    EXPECT_EQ(probe(), (std::vector<int>{16, 8, 4}));
    // Drive 2 accepts 4, 8 and 16. A request for 12 settles on 8, the next accepted speed below
    // it, and not on 16.
    recorder->setWriteSpeed(12);
    EXPECT_EQ(recorder->WriteSpeed(), 8);
    // 72 lies above the probe's highest request of 64, so no request can read back as itself. The
    // list is changed in the live configuration, then the drives are scanned and drive 2 is
    // selected again before probing.
    recorder->config().drives[1].acceptedSpeeds = {72};
    recorder->ScanDrives();
    recorder->setCurrentDrive(2);
    EXPECT_TRUE(probe().empty()) << "a drive that always answers its maximum accepts no request";
}

TEST_F(VirtualDrives, discInformationComesFromTheDiscFile) {
    start();
    // The disc properties are read after a ReadDiscInfo, so the call is repeated after each change
    // of disc below.
    recorder->ReadDiscInfo();
    EXPECT_EQ(recorder->DiscPresence(), 0);
    EXPECT_FALSE(recorder->AtipValid());

    VirtualDisc disc = VirtualDisc::blankCdR();
    // Blocks count 2048 bytes here, so 512 of them make one MiB: 700 * 512 = 358400 blocks, and
    // 358400 * 2048 = 734003200 bytes, the capacity expected below.
    disc.atipBlocks = 700 * 512; // 700 MB
    disc.manufacturer = QStringLiteral("CMC Magnetics Corporation");
    disc.dye = 2;
    ASSERT_TRUE(recorder->insertDisc(disc));
    recorder->ReadDiscInfo();
    EXPECT_EQ(recorder->DiscPresence(), 1);
    EXPECT_EQ(recorder->DiscMediaType(), 1);
    EXPECT_EQ(recorder->DiscStatus(), 0);
    EXPECT_EQ(recorder->DiscUsedSize(), 0);
    EXPECT_TRUE(recorder->AtipValid());
    EXPECT_EQ(recorder->AtipCapacity(), 700 * 1024 * 1024);
    EXPECT_EQ(recorder->AtipDyeType(), 2);
    EXPECT_EQ(recorder->AtipManufacturer(), QStringLiteral("CMC Magnetics Corporation"));

    // A pressed disc has no ATIP. The capacity must fall back to 0 and not keep the 700 MiB of the
    // disc read before it.
    ASSERT_TRUE(recorder->insertDisc(VirtualDisc::pressedCdRom()));
    recorder->ReadDiscInfo();
    EXPECT_EQ(recorder->DiscMediaType(), 0);
    EXPECT_EQ(recorder->DiscStatus(), 2);
    EXPECT_FALSE(recorder->AtipValid());
    EXPECT_EQ(recorder->AtipCapacity(), 0);

    // Presence has three values in this test: 0 for no disc, 1 for a readable one and 2 for a disc
    // that is there but cannot be read.
    ASSERT_TRUE(recorder->insertDisc(VirtualDisc::unreadable()));
    recorder->ReadDiscInfo();
    EXPECT_EQ(recorder->DiscPresence(), 2);
}

TEST_F(VirtualDrives, discFileKeepsEveryFieldAndIgnoresWhatItDoesNotKnow) {
    VirtualDisc disc;
    disc.present = 2;
    disc.trayOpen = true;
    disc.mediaType = 2;
    disc.status = 1;
    disc.atipBlocks = 12345;
    disc.manufacturer = QStringLiteral("Ritek Co.");
    disc.dye = 0;
    disc.usedBlocks = 999;
    disc.sessions = 3;
    disc.tracks = 7;
    // Writing and parsing must be exact inverses. A field added to VirtualDisc but forgotten in
    // toText or parse would show up here once it is given a value above that differs from its
    // default.
    EXPECT_EQ(VirtualDisc::parse(disc.toText()), disc);
    // Covers a comment line, CRLF endings, spaces around the equals sign, a value that is no
    // number and an unknown key. The bad Status keeps its default while the good MediaType still
    // counts. parse is lenient here, whereas a drive treats a damaged disc file as an unrecognised
    // disc.
    const VirtualDisc parsed = VirtualDisc::parse(
        QStringLiteral("; comment\r\n[Disc]\r\nMediaType = 2\r\nStatus=x\r\nColour=blue\r\n"));
    EXPECT_EQ(parsed.mediaType, 2);
    EXPECT_EQ(parsed.status, VirtualDisc{}.status);
    // A missing file gives an empty optional, which a caller can tell from a default disc.
    EXPECT_FALSE(VirtualDisc::load(root.filePath(QStringLiteral("none.ini"))).has_value());
}

TEST_F(VirtualDrives, ejectAndCloseTrayChangeTheDiscAndRaiseMediaChange) {
    start();
    ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
    EXPECT_EQ(events->mediaChanges, 1);
    // The disc stays in the open tray: the drive reports none after Eject, and CloseTray brings
    // the same disc back. Each successful step raises exactly one media change.
    recorder->Eject();
    EXPECT_EQ(events->mediaChanges, 2);
    recorder->ReadDiscInfo();
    EXPECT_EQ(recorder->DiscPresence(), 0);
    recorder->CloseTray();
    EXPECT_EQ(events->mediaChanges, 3);
    recorder->ReadDiscInfo();
    EXPECT_EQ(recorder->DiscPresence(), 1);

    // A locked tray turns Eject into an error, and the media change count stays at 3. After
    // unlocking, the same call works and brings it to 4.
    recorder->LockTray();
    recorder->Eject();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::TrayCommand);
    EXPECT_EQ(events->mediaChanges, 3);
    recorder->UnlockTray();
    recorder->Eject();
    EXPECT_EQ(events->mediaChanges, 4);

    // Unlike Eject, this takes the disc away altogether, so disc() has nothing to return.
    ASSERT_TRUE(recorder->removeDisc());
    EXPECT_EQ(events->mediaChanges, 5);
    EXPECT_FALSE(recorder->disc().has_value());
}

TEST_F(VirtualDrives, aDiscFileChangedFromOutsideIsNoticedAsAMediaChange) {
    start();
    // Saves straight to the disc file instead of calling insertDisc, so the recorder hears nothing
    // from the test and has to notice the change itself.
    ASSERT_TRUE(VirtualDisc::blankCdRw().save(VirtualRecorder::discFile(config.drives[0].folder)));
    QElapsedTimer clock;
    clock.start();
    // The notice can only arrive while events are processed. The loop ends at the first media
    // change or after five seconds, so a missed change fails the test instead of hanging it.
    while (events->mediaChanges == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(events->mediaChanges, 1);
}

TEST_F(VirtualDrives, eraseEmptiesACdRwWithProgressEndingAtHundred) {
    start();
    VirtualDisc used = VirtualDisc::blankCdRw();
    used.status = 2;
    used.usedBlocks = 40000;
    used.sessions = 1;
    used.tracks = 3;
    ASSERT_TRUE(recorder->insertDisc(used));
    // Gives the erase an image file to delete: 2352 bytes, the size of one audio sector.
    QFile image(VirtualRecorder::binFile(config.drives[0].folder));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(2352, 'x'));
    image.close();
    // The quick erase meets the used disc; the full erase then runs on a disc that is already
    // empty and must still report its whole progress.
    for (const bool quick : {true, false}) {
        events->progress.clear();
        std::vector<int> operationAtEvent;
        recorder->StartErase(quick);
        ASSERT_TRUE(events->errors.empty());
        // StartErase only starts the work. Progress comes later, from the event loop that waitIdle
        // runs.
        EXPECT_TRUE(events->progress.empty()) << "no progress inside the call";
        ASSERT_TRUE(waitIdle(*recorder));
        ASSERT_GE(events->progress.size(), 50u);
        for (const Event& event : events->progress)
            EXPECT_EQ(event.operation, CdWriter::OperationErasing);
        EXPECT_EQ(events->progress.back().percent, 100);
        // 100 may appear only in the last event, since a client takes it as the sign of success.
        for (std::size_t i = 0; i + 1 < events->progress.size(); ++i)
            EXPECT_LT(events->progress[i].percent, 100);
        EXPECT_EQ(recorder->CurrentOperation(), CdWriter::OperationIdle);
    }
    const VirtualDisc erased = recorder->disc().value();
    EXPECT_EQ(erased.status, 0);
    EXPECT_EQ(erased.usedBlocks, 0);
    EXPECT_EQ(erased.sessions, 0);
    EXPECT_FALSE(image.exists());

    // A CD-R cannot be erased. The refusal comes inside the call and no operation is begun, so
    // there is nothing to wait for.
    ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
    recorder->StartErase(true);
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::DiscNotErasable);
    EXPECT_FALSE(recorder->isBusy());
}

TEST_F(VirtualDrives, pacedEraseTakesItsTimeAndCanBeSpedUp) {
    config.paceFactor = 90.0 * 4; // the 90-second quick erase in a quarter second
    start();
    ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdRw()));
    QElapsedTimer clock;
    clock.start();
    recorder->StartErase(true);
    ASSERT_TRUE(waitIdle(*recorder));
    // 90 seconds divided by 360 is 250 ms. Only a lower bound is checked, with 50 ms of slack,
    // because a busy machine may take longer.
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_EQ(events->progress.back().percent, 100);
}

TEST_F(VirtualDrives, writeModesTheDriveOrDiscCannotDoAreRefusedDuringTheCall) {
    start();
    const QString track = root.filePath(QStringLiteral("44100-2-16.wav"));
    ASSERT_TRUE(makeTone(track, 5.0, 44100, QStringLiteral("-c:a pcm_s16le")));
    // The track stays in the list while drives and discs change, so the refusals below concern the
    // mode or the disc and not an empty list.
    recorder->AddTrack(track);
    recorder->setCurrentDrive(2);
    ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
    recorder->setWriteMode(cdlayout::ModeSessionAtOnce);
    recorder->StartWrite();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::ModeNotSupported);

    recorder->setCurrentDrive(1);
    // Drive 1 can do Session-At-Once, and that mode is still set, so this refusal must come from
    // the disc: it already holds an open session.
    VirtualDisc open = VirtualDisc::blankCdR();
    open.status = 1;
    open.usedBlocks = 20000;
    ASSERT_TRUE(recorder->insertDisc(open));
    recorder->StartWrite();
    ASSERT_EQ(events->errors.size(), 2u);
    EXPECT_EQ(events->errors[1].first, burnerror::ModeNotSupported);

    const std::vector<std::pair<VirtualDisc, std::int32_t>> discs = {
        {VirtualDisc::pressedCdRom(), burnerror::DiscNotWritable},
        {VirtualDisc::unreadable(), burnerror::DiscNotWritable}};
    // Back to a mode both drives allow, which leaves the disc itself as the only ground for
    // refusal.
    recorder->setWriteMode(cdlayout::ModeTrackAtOnce);
    for (const auto& [disc, code] : discs) {
        events->errors.clear();
        ASSERT_TRUE(recorder->insertDisc(disc));
        recorder->StartWrite();
        ASSERT_EQ(events->errors.size(), 1u);
        EXPECT_EQ(events->errors[0].first, code);
    }
    events->errors.clear();
    ASSERT_TRUE(recorder->removeDisc());
    recorder->StartWrite();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::NoDisc);
    // None of the refused writes in this test may have raised a progress event.
    EXPECT_TRUE(events->progress.empty());
}

TEST_F(VirtualDrives, trackCursorAndListErrors) {
    start();
    recorder->AddTrack(QStringLiteral("/a.wav"));
    recorder->AddTrack(QStringLiteral("/b.wav"));
    // Tracks are numbered from 0, unlike drives. The list goes from a, b to a, c by setTrackFile,
    // and to c alone once track 0 is removed; the cursor at 0 then shows c.
    recorder->setCurrentTrack(1);
    EXPECT_EQ(recorder->TrackFile(), QStringLiteral("/b.wav"));
    recorder->setTrackFile(QStringLiteral("/c.wav"));
    recorder->setCurrentTrack(0);
    EXPECT_EQ(recorder->TrackFile(), QStringLiteral("/a.wav"));
    recorder->RemoveTrack(0);
    EXPECT_EQ(recorder->TrackCount(), 1);
    EXPECT_EQ(recorder->TrackFile(), QStringLiteral("/c.wav"));
    EXPECT_TRUE(events->errors.empty());
    // Four bad values in a row: each must raise one error and leave the list, the mode and the
    // method as they were.
    recorder->RemoveTrack(5);
    recorder->setCurrentTrack(-1);
    recorder->setWriteMode(3);
    recorder->setWriteMethod(5);
    ASSERT_EQ(events->errors.size(), 4u);
    EXPECT_EQ(recorder->WriteMode(), 0);
    EXPECT_EQ(recorder->WriteMethod(), 0);
    EXPECT_EQ(recorder->TrackCount(), 1);
}

TEST(CdWriterFactory, virtualRecorderComesAfterTheRealDrivesWhenTheFolderExists) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cd-image"));
    const QString station = QStringLiteral("Radio Oost");
    {
        // The folder does not exist: only the real drives, and here there are none.
        auto writer = createCdWriter(folder, station);
        // Attached before the scan, whose error is raised during the call.
        Recorder events(*writer);
        writer->ScanDrives();
        EXPECT_EQ(writer->DriveCount(), 0);
        ASSERT_EQ(events.errors.size(), 1u);
        EXPECT_EQ(events.errors[0].first, CdWriter::ErrNoDriveFound);
        EXPECT_EQ(writer->StationName(), QStringLiteral("Radio Oost"));
        writer->Shutdown();
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(VirtualDisc::blankCdR().save(VirtualRecorder::discFile(folder)));
    auto writer = createCdWriter(folder, station);
    Recorder events(*writer);
    writer->ScanDrives();
    EXPECT_TRUE(events.errors.empty());
    ASSERT_GE(writer->DriveCount(), 1);
    // The virtual drive comes last, so the drive count is also its number, even where real drives
    // are found before it.
    writer->setCurrentDrive(writer->DriveCount());
    EXPECT_EQ(writer->DriveVendor(), QStringLiteral("ZENDARC"));
    EXPECT_TRUE(writer->DriveProduct().contains(QStringLiteral("VIRTUAL")));
    EXPECT_EQ(writer->DriveLetter(), folder);
    // The CD-TEXT's station name reaches the virtual recorder too.
    EXPECT_EQ(writer->StationName(), QStringLiteral("Radio Oost"));
    writer->ReadDiscInfo();
    EXPECT_EQ(writer->DiscPresence(), 1);
    EXPECT_EQ(writer->DiscMediaType(), 1);
    // A write through the combined writer reaches the folder and reports as the recorder does.
    const QString track = dir.filePath(QStringLiteral("44100-2-16.wav"));
    ASSERT_TRUE(makeTone(track, 4.5, 44100, QStringLiteral("-c:a pcm_s16le")));
    writer->AddTrack(track);
    EXPECT_EQ(writer->TrackCount(), 1);
    writer->StartWrite();
    QElapsedTimer clock;
    clock.start();
    // Ends on success, on the first error or after a minute. The two checks that follow tell these
    // outcomes apart.
    while (!events.sawSuccess() && events.errors.empty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_TRUE(events.sawSuccess());
    EXPECT_TRUE(QFile::exists(VirtualRecorder::cueFile(folder)));
    writer->Shutdown();
}

TEST(CdWriterFactory, demoFolderHoldsABlankCdR) {
    QTemporaryDir dir;
    const QString script = QStringLiteral(ZENDARC_SOURCE_DIR "/scripts/make-demo.sh");
    ASSERT_TRUE(run(QStringLiteral("bash '%1' '%2'").arg(script, dir.path())));
    const auto disc =
        VirtualDisc::load(VirtualRecorder::discFile(dir.filePath(QStringLiteral("cd-image"))));
    ASSERT_TRUE(disc.has_value());
    // The script writes its disc file independently of this code, so a change to blankCdR() or to
    // the file's fields needs the same change in the script.
    EXPECT_EQ(*disc, VirtualDisc::blankCdR());
}

} // namespace
