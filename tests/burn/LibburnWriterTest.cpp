// The libburn back end through its CdWriter interface, over a scripted libburn: scans,
// disc reads, tray commands, writes and erases through their states, errors at given
// moments, cancels and the end of the program while the drive works.
#include "burn/LibburnWriter.h"

#include "burn/BurnErrors.h"
#include "burn/BurnFixtures.h"
#include "burn/CdLayout.h"
#include "burn/FakeLibburn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace burn;

namespace {

// Processes events until `done` holds; false when it did not within a generous limit.
bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A fixed number of passes of the event loop, for "while this box is open".
void pumpFor(int passes) {
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A 44.1 kHz stereo WAV of silence, or of noise when `noiseSeed` is not 0.
QString writeWavSamples(const QString& file, const QByteArray& samples) {
    const auto bytes = static_cast<quint32>(samples.size());
    QByteArray data;
    const auto put32 = [&data](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        data.append(raw, 4);
    };
    const auto put16 = [&data](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        data.append(raw, 2);
    };
    data.append("RIFF");
    put32(36 + bytes);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    data.append("data");
    put32(bytes);
    data.append(samples);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
        return {};
    return file;
}

QString writeWav(const QString& file, int seconds, std::uint32_t noiseSeed) {
    QByteArray samples(qsizetype{seconds} * 44100 * 4, '\0');
    for (qsizetype i = 0; noiseSeed != 0 && i < samples.size(); ++i)
        samples[i] = static_cast<char>((noiseSeed = noiseSeed * 1103515245u + 12345u) >> 24);
    return writeWavSamples(file, samples);
}

// The same sample throughout, as a generated test signal has: it lies at every shift.
QString writeSteadyWav(const QString& file, int seconds) {
    return writeWavSamples(file, QByteArray(qsizetype{seconds} * 44100 * 4, '\x10'));
}

QString writeSilence(const QString& file, int seconds) {
    return writeWav(file, seconds, 0);
}

class LibburnWriterTest : public testing::Test {
protected:
    LibburnWriterTest() {
        timing.pollMs = 0;
        timing.mediaPollMs = 3600000;
        timing.waitStepMs = 100;
        timing.cancelPatienceMs = 2000;
        timing.shutdownPatienceMs = 2000;
    }

    LibburnWriter& start() {
        writer = std::make_unique<LibburnWriter>(fake, timing);
        events = std::make_unique<burntest::Recorder>(*writer);
        writer->ScanDrives();
        return *writer;
    }
    QString track(const QString& name, int seconds = 4) {
        return writeSilence(folder.filePath(name), seconds);
    }
    // Two tracks; the write is started and libburn has been handed the disc.
    void startWrite() {
        writer->AddTrack(track(QStringLiteral("one.wav")));
        writer->AddTrack(track(QStringLiteral("two.wav")));
        writer->StartWrite();
        ASSERT_TRUE(pumpUntil(
            [this] { return fake->count(QStringLiteral("write")) == 1 || !writer->isBusy(); }));
    }
    bool idle() const { return !writer->isBusy(); }
    std::vector<std::int32_t> errorCodes() const {
        std::vector<std::int32_t> codes;
        for (const auto& [code, text] : events->errors)
            codes.push_back(code);
        return codes;
    }
    static std::vector<FakeLibburn::Step> twoTracks() {
        return {FakeLibburn::writing(0, 2, 0, 300), FakeLibburn::writing(0, 2, 200, 300),
                FakeLibburn::writing(1, 2, 100, 300), FakeLibburn::writing(1, 2, 301, 300),
                FakeLibburn::state(BURN_DRIVE_CLOSING_SESSION)};
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeLibburn> fake = std::make_shared<FakeLibburn>();
    LibburnWriter::Timing timing;
    std::unique_ptr<LibburnWriter> writer;
    std::unique_ptr<burntest::Recorder> events;
};

} // namespace

TEST_F(LibburnWriterTest, scanListsDrivesAndNamesTheOnesItCouldNotOpen) {
    struct Row {
        std::vector<FakeLibburn::Access> drives;
        QStringList inaccessibleNodes;
        std::vector<std::int32_t> errors;
        int listed;
        QString denied;
    };
    using A = FakeLibburn::Access;
    const std::vector<Row> rows = {
        {{A::Open}, {}, {}, 1, {}},
        {{A::Open, A::Open}, {}, {}, 2, {}},
        {{A::Denied}, {}, {CdWriter::ErrNoDriveFound}, 0, QStringLiteral("/dev/sr0")},
        // Held by another program: the access-denied dialog, whose first reason this is.
        {{A::HeldElsewhere}, {}, {CdWriter::ErrNoDriveFound}, 0, QStringLiteral("/dev/sr0")},
        {{A::Open, A::HeldElsewhere}, {}, {}, 1, QStringLiteral("/dev/sr1")},
        // Another program's fcntl lock on the node: libburn opens it, fails to lock it and
        // lets go of it.
        {{A::LockedElsewhere}, {}, {CdWriter::ErrNoDriveFound}, 0, QStringLiteral("/dev/sr0")},
        {{A::HeldElsewhere, A::Open, A::LockedElsewhere},
         {},
         {},
         1,
         QStringLiteral("/dev/sr0, /dev/sr2")},
        {{A::Open}, {QStringLiteral("/dev/sr3")}, {}, 1, QStringLiteral("/dev/sr3")},
        {{}, {}, {CdWriter::ErrNoDriveFound}, 0, {}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        fake = std::make_shared<FakeLibburn>();
        for (const A access : rows[i].drives)
            fake->addDrive().access = access;
        fake->setInaccessibleNodes(rows[i].inaccessibleNodes);
        start();
        EXPECT_EQ(errorCodes(), rows[i].errors) << i;
        EXPECT_EQ(writer->DriveCount(), rows[i].listed) << i;
        EXPECT_EQ(writer->AccessDeniedDrives(), rows[i].denied) << i;
        EXPECT_FALSE(fake->anyGrabbed()) << i;
        writer.reset();
    }
}

TEST_F(LibburnWriterTest, driveValuesAndDiscComeFromTheLibrary) {
    FakeLibburn::Drive& first = fake->addDrive();
    first.bufferKb = 4096;
    first.sessionAtOnce = false;
    FakeLibburn::Drive& second = fake->addDrive();
    second.profile = 0x0a;
    second.erasable = true;
    second.disc = BURN_DISC_FULL;
    start();
    ASSERT_EQ(writer->DriveCount(), 2);
    EXPECT_EQ(writer->DriveVendor(), QStringLiteral("PLEXTOR"));
    EXPECT_EQ(writer->DriveLetter(), QStringLiteral("/dev/sr0"));
    EXPECT_EQ(writer->DriveBufferSize(), 4096 * 1024);
    EXPECT_FALSE(writer->SessionAtOnceSupported());
    writer->ReadDiscInfo();
    EXPECT_EQ(writer->DiscPresence(), 1);
    EXPECT_EQ(writer->DiscMediaType(), 1);
    EXPECT_EQ(writer->DiscStatus(), 0);
    EXPECT_TRUE(writer->AtipValid());
    EXPECT_EQ(writer->AtipCapacity(), 359846 * 2048);
    EXPECT_FALSE(writer->AtipManufacturer().isEmpty());
    EXPECT_TRUE(events->errors.empty());
    EXPECT_FALSE(fake->anyGrabbed());
}

// A closed disc's used size is its last session's lead-out address, in either form libburn
// gives it; an open disc's is what the ATIP capacity leaves beside the free space, which
// libburn counts from the next writable address, after the next session's lead-in.
TEST_F(LibburnWriterTest, usedSizeOfClosedAndOpenDiscs) {
    constexpr int FirstLeadout = 200000;
    constexpr int NextWritable = FirstLeadout + 6750 + 4500 + 150;
    struct Row {
        burn_disc_status status;
        bool lbaExtension;
        off_t availableBlocks;
        std::int64_t usedBlocks;
    };
    const std::vector<Row> rows = {
        {BURN_DISC_FULL, true, 0, FirstLeadout},
        {BURN_DISC_FULL, false, 0, FirstLeadout},
        {BURN_DISC_APPENDABLE, true, 359846 - NextWritable, NextWritable},
        {BURN_DISC_BLANK, true, 359846, 0},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        fake = std::make_shared<FakeLibburn>();
        FakeLibburn::Drive& drive = fake->addDrive();
        drive.disc = rows[i].status;
        drive.available = rows[i].availableBlocks * 2048;
        drive.tocLbaExtension = rows[i].lbaExtension;
        if (rows[i].status != BURN_DISC_BLANK) {
            drive.trackStarts = {0, 90000};
            drive.leadout = FirstLeadout;
        }
        start();
        writer->ReadDiscInfo();
        EXPECT_EQ(writer->DiscPresence(), 1) << i;
        EXPECT_EQ(writer->DiscUsedSize(), cdlayout::reportedBytes(rows[i].usedBlocks)) << i;
        writer.reset();
    }
}

// Choosing the other drive and back, as the recorder dialog does while it builds its
// list, must not lose what was read of each drive's disc.
TEST_F(LibburnWriterTest, switchingDrivesKeepsEachDrivesDisc) {
    fake->addDrive();
    FakeLibburn::Drive& second = fake->addDrive();
    second.profile = 0x0a;
    second.disc = BURN_DISC_APPENDABLE;
    start();
    writer->ReadDiscInfo();
    writer->setCurrentDrive(2);
    writer->ReadDiscInfo();
    const int reads = fake->count(QStringLiteral("grab"));
    for (const int drive : {1, 2, 1, 2}) {
        writer->setCurrentDrive(drive);
        EXPECT_EQ(writer->DiscPresence(), 1) << drive;
        EXPECT_EQ(writer->DiscMediaType(), drive == 1 ? 1 : 2) << drive;
        EXPECT_EQ(writer->DiscStatus(), drive == 1 ? 0 : 1) << drive;
    }
    EXPECT_EQ(fake->count(QStringLiteral("grab")), reads);
}

// Linux unlocks the tray at the last close of the device node, which the media poll does
// every few seconds: the lock must outlast polls and disc reads until it is undone.
TEST_F(LibburnWriterTest, lockedTrayStaysLockedUntilUnlocked) {
    fake->addDrive();
    timing.mediaPollMs = 0;
    start();
    writer->LockTray();
    ASSERT_TRUE(fake->trayLocked(0));
    const int polls = fake->count(QStringLiteral("deviceStatus"));
    ASSERT_TRUE(
        pumpUntil([&] { return fake->count(QStringLiteral("deviceStatus")) >= polls + 3; }));
    EXPECT_TRUE(fake->trayLocked(0));
    writer->ReadDiscInfo();
    pumpFor(3);
    EXPECT_TRUE(fake->trayLocked(0));
    writer->Eject();
    EXPECT_EQ(errorCodes(), std::vector<std::int32_t>{burnerror::TrayCommand});
    EXPECT_TRUE(fake->trayLocked(0));
    writer->UnlockTray();
    EXPECT_FALSE(fake->trayLocked(0));
    writer->Eject();
    EXPECT_EQ(errorCodes().size(), 1u);
    EXPECT_FALSE(fake->anyGrabbed());
}

// The media poll must not start a second grab while a disc read or a tray command holds
// the drive: libburn refuses it ("Drive is already registered") and the user would see
// "Error: -150".
TEST_F(LibburnWriterTest, mediaPollWaitsForADriveCallInProgress) {
    const std::vector<std::pair<const char*, void (LibburnWriter::*)()>> calls = {
        {"disc read", &LibburnWriter::ReadDiscInfo},
        {"lock", &LibburnWriter::LockTray},
        {"unlock", &LibburnWriter::UnlockTray}};
    for (const auto& [name, call] : calls) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive();
        timing.mediaPollMs = 0;
        start();
        QObject::connect(writer.get(), &CdWriter::MediaChange, writer.get(),
                         [this] { writer->ReadDiscInfo(); });
        ASSERT_TRUE(pumpUntil([&] { return fake->count(QStringLiteral("deviceStatus")) >= 2; }));
        bool first = true;
        fake->onGrab([this, &first] {
            if (!first)
                return;
            first = false;
            // The disc goes while the drive is held; a poll that comes by now would see the
            // change and grab the drive a second time. Hold the grab until one would have.
            fake->setDeviceState(0, CDS_NO_DISC);
            QElapsedTimer waited;
            waited.start();
            while (fake->count(QStringLiteral("grabEntered")) < 2 && waited.elapsed() < 300)
                std::this_thread::yield();
        });
        ((*writer).*call)();
        EXPECT_TRUE(events->errors.empty())
            << name << ": " << events->errors.front().second.toStdString();
        // Afterwards the poll sees the change, and the disc is read again.
        ASSERT_TRUE(pumpUntil([this] { return events->mediaChanges == 1; })) << name;
        EXPECT_TRUE(events->errors.empty()) << name;
        EXPECT_FALSE(fake->anyGrabbed()) << name;
        writer.reset();
    }
}

TEST_F(LibburnWriterTest, writeRunsThroughItsStatesAndEndsOnLibburnsVerdict) {
    for (const bool wroteWell : {true, false}) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive();
        fake->script(twoTracks());
        fake->setWroteWell(wroteWell);
        start();
        writer->setWriteSpeed(48);
        startWrite();
        ASSERT_TRUE(pumpUntil([this] { return idle(); }));
        EXPECT_EQ(fake->writtenType(), BURN_WRITE_TAO);
        EXPECT_EQ(fake->writtenMulti(), 1);
        // The kB/s sent is the drive's own figure for 48x, not 48 x 176.4 rounded up.
        EXPECT_EQ(fake->speedsSent(), std::vector<int>{8467});
        EXPECT_EQ(events->sawSuccess(), wroteWell);
        EXPECT_EQ(errorCodes(), wroteWell ? std::vector<std::int32_t>{}
                                          : std::vector<std::int32_t>{burnerror::WriteFailed});
        ASSERT_FALSE(events->progress.empty());
        const burntest::Event& last = events->progress.back();
        EXPECT_EQ(last.percent < 100, !wroteWell);
        bool sawWriting = false;
        for (const burntest::Event& event : events->progress)
            sawWriting = sawWriting || (event.phase == CdWriter::PhaseWriting && event.track == 1 &&
                                        event.written == 300 + 100);
        EXPECT_TRUE(sawWriting);
        EXPECT_FALSE(fake->anyGrabbed());
        EXPECT_EQ(fake->liveObjects(), 0);
        writer.reset();
    }
}

// A setting the drive refuses stops the job before anything is written, with one clear
// message; libburn would otherwise keep its default (Track-At-Once, a real write). libburn
// refuses raw writing in its setter, Session-At-Once and a test write only in its precheck,
// in English: the message is Dutch either way.
TEST_F(LibburnWriterTest, refusedSettingStopsTheWriteWithOneMessage) {
    struct Row {
        const char* name;
        std::function<void(FakeLibburn::Drive&)> drive;
        std::function<void(LibburnWriter&)> settings;
        QString text;
    };
    const QString noMode =
        QStringLiteral("De schrijver kan niet schrijven in de gekozen schrijfwijze");
    const QString noTest = QStringLiteral("De schrijver kan geen schrijftest uitvoeren");
    const std::vector<Row> rows = {
        {"raw writing", [](FakeLibburn::Drive& d) { d.rawWriting = false; },
         [](LibburnWriter& w) { w.setWriteMethod(1); }, noMode + QStringLiteral(" (raw")},
        {"test write", [](FakeLibburn::Drive& d) { d.simulates = false; },
         [](LibburnWriter& w) { w.setTestWrite(true); }, noTest},
        // libburn's force, which raw writing needs, skips its check for a test write.
        {"test write with raw writing", [](FakeLibburn::Drive& d) { d.simulates = false; },
         [](LibburnWriter& w) {
             w.setWriteMethod(1);
             w.setTestWrite(true);
         },
         noTest},
        {"test write in session at once", [](FakeLibburn::Drive& d) { d.simulates = false; },
         [](LibburnWriter& w) {
             w.setWriteMode(1);
             w.setTestWrite(true);
         },
         noTest},
        {"session at once on a refusing precheck",
         [](FakeLibburn::Drive& d) { d.disc = BURN_DISC_BLANK; },
         [this](LibburnWriter& w) {
             w.setWriteMode(1);
             fake->drive(0).disc = BURN_DISC_APPENDABLE; // changed after the check
         },
         noMode + QStringLiteral(" (Session-At-Once)")},
    };
    for (const Row& row : rows) {
        fake = std::make_shared<FakeLibburn>();
        row.drive(fake->addDrive());
        fake->script(twoTracks());
        start();
        writer->ReadDiscInfo();
        row.settings(*writer);
        startWrite();
        ASSERT_TRUE(pumpUntil([this] { return idle(); })) << row.name;
        EXPECT_EQ(fake->count(QStringLiteral("write")), 0) << row.name;
        EXPECT_EQ(errorCodes(), std::vector<std::int32_t>{burnerror::ModeNotSupported}) << row.name;
        ASSERT_EQ(events->errors.size(), 1u) << row.name;
        EXPECT_TRUE(events->errors[0].second.startsWith(row.text))
            << row.name << ": " << events->errors[0].second.toStdString();
        EXPECT_FALSE(events->sawSuccess()) << row.name;
        ASSERT_FALSE(events->progress.empty()) << row.name;
        EXPECT_LT(events->progress.back().percent, 100) << row.name;
        EXPECT_FALSE(fake->anyGrabbed()) << row.name;
        writer.reset();
    }
}

// An error box stays open (its modal loop runs) until libburn is idle. The poll must not
// run again inside it, the run must not count as a success, and it ends with one progress
// event below 100 after the box.
TEST_F(LibburnWriterTest, errorBoxOpenUntilTheDriveIsIdleEndsTheRunAsFailed) {
    for (const bool erase : {false, true}) {
        fake = std::make_shared<FakeLibburn>();
        FakeLibburn::Drive& drive = fake->addDrive();
        drive.profile = 0x0a;
        drive.erasable = true;
        drive.disc = erase ? BURN_DISC_FULL : BURN_DISC_BLANK;
        std::vector<FakeLibburn::Step> steps =
            erase ? std::vector<FakeLibburn::Step>{FakeLibburn::erasing(0),
                                                   FakeLibburn::erasing(9000),
                                                   FakeLibburn::erasing(20000)}
                  : twoTracks();
        steps[1].messages.push_back(
            FakeLibburn::message("FAILURE", 0x0002010c, QStringLiteral("SCSI error on write")));
        fake->script(steps);
        start();
        int boxes = 0;
        QObject::connect(writer.get(), &CdWriter::ErrorEx, writer.get(), [&] {
            ++boxes;
            pumpFor(40);
        });
        if (erase) {
            writer->StartErase(true);
        } else {
            startWrite();
        }
        ASSERT_TRUE(pumpUntil([this] { return idle(); })) << erase;
        EXPECT_EQ(boxes, 1) << erase;
        EXPECT_EQ(errorCodes(), std::vector<std::int32_t>{burnerror::LibraryMessage}) << erase;
        ASSERT_FALSE(events->progress.empty()) << erase;
        EXPECT_FALSE(events->sawSuccess()) << erase;
        EXPECT_LT(events->progress.back().percent, 100) << erase;
        const bool reached100 =
            std::any_of(events->progress.begin(), events->progress.end(),
                        [](const burntest::Event& event) { return event.percent >= 100; });
        EXPECT_FALSE(erase && reached100);
        EXPECT_FALSE(fake->anyGrabbed()) << erase;
        writer.reset();
    }
}

TEST_F(LibburnWriterTest, eraseTakesLibburnsVerdict) {
    for (const bool wroteWell : {true, false}) {
        fake = std::make_shared<FakeLibburn>();
        FakeLibburn::Drive& drive = fake->addDrive();
        drive.profile = 0x0a;
        drive.erasable = true;
        drive.disc = BURN_DISC_FULL;
        fake->script({FakeLibburn::erasing(100), FakeLibburn::erasing(40000)});
        fake->setWroteWell(wroteWell);
        start();
        writer->StartErase(false);
        ASSERT_TRUE(pumpUntil([this] { return idle(); }));
        ASSERT_FALSE(events->progress.empty());
        EXPECT_EQ(events->progress.back().percent == 100, wroteWell);
        EXPECT_EQ(errorCodes(), wroteWell ? std::vector<std::int32_t>{}
                                          : std::vector<std::int32_t>{burnerror::EraseFailed});
        EXPECT_FALSE(fake->anyGrabbed());
        writer.reset();
    }
}

// A cancel returns with the writer idle and the drive released; nothing is sent while it
// waits or after it, also when the drive takes a while to come to rest.
TEST_F(LibburnWriterTest, cancelReturnsIdleAndSendsNothingMore) {
    for (const int busyPolls : {0, 4}) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive();
        std::vector<FakeLibburn::Step> steps = twoTracks();
        for (int i = 0; i < 50; ++i)
            steps.insert(steps.begin() + 2, FakeLibburn::writing(0, 2, 250, 300));
        fake->script(steps);
        fake->allowSteps(3);
        fake->setBusyAfterCancel(busyPolls);
        start();
        startWrite();
        ASSERT_TRUE(pumpUntil([this] {
            return !events->progress.empty() && events->progress.back().written >= 200;
        }));
        const std::size_t before = events->progress.size();
        writer->AbortOperation();
        EXPECT_TRUE(idle()) << busyPolls;
        EXPECT_EQ(events->progress.size(), before) << busyPolls;
        pumpFor(20);
        EXPECT_EQ(events->progress.size(), before) << busyPolls;
        EXPECT_TRUE(events->errors.empty()) << busyPolls;
        EXPECT_EQ(fake->count(QStringLiteral("cancel")), 1) << busyPolls;
        EXPECT_EQ(fake->count(QStringLiteral("abort")), 0) << busyPolls;
        EXPECT_FALSE(fake->anyGrabbed()) << busyPolls;
        EXPECT_EQ(writer->CurrentOperation(), CdWriter::OperationIdle);
        writer.reset();
    }
}

// Closing the program (SIGINT and SIGTERM end in the same quit) while the drive works:
// the write is cancelled and waited for within a bound; a drive that does not come to rest
// in time gets libburn's abort. No drive stays grabbed either way. An erase cannot be
// stopped: it is left to the drive at once, with libburn's abort that only cancels, and
// without burn_finish, which would wait for the erase to end.
TEST_F(LibburnWriterTest, shutdownDuringAWriteOrEraseLeavesNoDriveGrabbed) {
    struct Row {
        bool erase;
        int busyAfterCancel;
        bool viaDestructor;
        int cancels;
        int aborts;
    };
    const std::vector<Row> rows = {
        {false, 3, false, 1, 0}, {false, -1, false, 1, 1}, {false, 3, true, 1, 0},
        {true, 0, false, 0, 1},  {true, 0, true, 0, 1},
    };
    for (const Row& row : rows) {
        fake = std::make_shared<FakeLibburn>();
        FakeLibburn::Drive& drive = fake->addDrive();
        drive.profile = 0x0a;
        drive.erasable = true;
        drive.disc = row.erase ? BURN_DISC_FULL : BURN_DISC_BLANK;
        std::vector<FakeLibburn::Step> steps(200, row.erase ? FakeLibburn::erasing(10)
                                                            : FakeLibburn::writing(0, 2, 10, 300));
        fake->script(steps);
        fake->allowSteps(2);
        fake->setBusyAfterCancel(row.busyAfterCancel);
        start();
        if (row.erase)
            writer->StartErase(true);
        else
            startWrite();
        ASSERT_TRUE(pumpUntil([this] { return fake->count(QStringLiteral("status")) >= 2; }));
        const int pausesBefore = fake->count(QStringLiteral("pause"));
        if (row.viaDestructor)
            writer.reset();
        else
            writer->Shutdown();
        EXPECT_EQ(fake->count(QStringLiteral("cancel")), row.cancels) << row.erase;
        EXPECT_EQ(fake->count(QStringLiteral("abort")), row.aborts) << row.erase;
        EXPECT_LE(fake->count(QStringLiteral("pause")) - pausesBefore,
                  timing.shutdownPatienceMs / timing.waitStepMs);
        if (row.erase) {
            EXPECT_EQ(fake->count(QStringLiteral("pause")), pausesBefore);
            EXPECT_EQ(fake->abortPatience(), -1);
            EXPECT_EQ(fake->count(QStringLiteral("finish")), 0);
            EXPECT_TRUE(fake->anyGrabbed()) << "the erase goes on in libburn";
        } else {
            EXPECT_FALSE(fake->anyGrabbed());
        }
        writer.reset();
    }
}

// A tray locked before the write must not stay locked when the drive does not come to rest
// and libburn's abort ends the library: the kernel would go on refusing to eject.
TEST_F(LibburnWriterTest, lockedTrayIsUnlockedAfterLibburnsAbort) {
    for (const bool shutdown : {true, false}) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive();
        fake->script(std::vector<FakeLibburn::Step>(200, FakeLibburn::writing(0, 2, 10, 300)));
        fake->allowSteps(2);
        fake->setBusyAfterCancel(-1);
        start();
        writer->LockTray();
        ASSERT_TRUE(fake->drive(0).keepLocked) << shutdown;
        startWrite();
        ASSERT_TRUE(pumpUntil([this] { return fake->count(QStringLiteral("status")) >= 2; }));
        if (shutdown)
            writer->Shutdown();
        else
            writer->AbortOperation();
        EXPECT_EQ(fake->count(QStringLiteral("abort")), 1) << shutdown;
        EXPECT_FALSE(fake->drive(0).keepLocked) << shutdown;
        EXPECT_FALSE(fake->trayLocked(0)) << shutdown;
        EXPECT_FALSE(fake->anyGrabbed()) << shutdown;
        writer.reset();
    }
}

// Session- and Disc-At-Once hand libburn the disc's and each track's CD-TEXT, in
// ISO-8859-1 with the Dutch language code; Track-At-Once, or the option off, none. A disc
// of a set says which it is in its title.
TEST_F(LibburnWriterTest, cdTextGoesToLibburnInLatin1AndDutch) {
    struct Row {
        int mode;
        bool cdText;
        bool expected;
        int discInSet = 0;
    };
    const QString station = QStringLiteral("Radio Één");
    using Set = std::tuple<int, QByteArray, QByteArray>;
    const std::vector<Set> expectedSets = {
        {0, "TITLE", QStringLiteral("Radio Één 17-12-2026").toLatin1()},
        {0, "PERFORMER", station.toLatin1()},
        {1, "TITLE", "17-12-2026 08:10-08:10:04"},
        {1, "PERFORMER", ""},
        {2, "TITLE", QStringLiteral("Jingle café").toLatin1()},
        {2, "PERFORMER", ""},
    };
    for (const Row row : {Row{1, true, true}, Row{2, true, true}, Row{0, true, false},
                          Row{1, false, false}, Row{2, true, true, 2}}) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive().disc = BURN_DISC_BLANK;
        fake->script(twoTracks());
        start();
        writer->ReadDiscInfo();
        writer->setWriteMode(row.mode);
        writer->setCdText(row.cdText);
        writer->setStationName(station);
        writer->setDiscInSet(row.discInSet, row.discInSet == 0 ? 0 : 3);
        writer->AddTrack(track(QStringLiteral("171220260810.wav")));
        writer->AddTrack(track(QStringLiteral("Jingle café.wav")));
        writer->StartWrite();
        ASSERT_TRUE(pumpUntil([this] { return idle(); })) << row.mode;
        EXPECT_TRUE(events->sawSuccess()) << row.mode;
        std::vector<Set> sets;
        for (const FakeLibburn::CdTextSet& set : fake->cdTextSets())
            sets.emplace_back(set.track, set.packType, set.text);
        if (row.expected) {
            EXPECT_EQ(fake->cdTextLanguage(), std::make_pair(0x00, 0x1d)) << row.mode;
            std::vector<Set> expected = expectedSets;
            if (row.discInSet != 0)
                std::get<2>(expected[0]) =
                    QStringLiteral("Radio Één 17-12-2026 (schijf 2 van 3)").toLatin1();
            EXPECT_EQ(sets, expected) << row.mode;
        } else {
            EXPECT_EQ(fake->cdTextLanguage(), std::make_pair(-1, -1)) << row.mode;
            EXPECT_TRUE(sets.empty()) << row.mode;
        }
        writer.reset();
    }
}

// After a write the disc is read back with burn_read_audio; a drive that reads shifted by a
// few hundred samples still passes, also where the shift reaches a track-at-once track's
// run-out; a changed sample, a read error or a shift past the search fails the write
// naming the track.
TEST_F(LibburnWriterTest, writeIsReadBackAndComparedAllowingForTheReadOffset) {
    struct Row {
        const char* name;
        std::function<void(FakeLibburn::Drive&)> drive;
        std::int32_t code; // 0: passes
        QString text;
        int mode = cdlayout::ModeSessionAtOnce;
        bool steadyFirst = false;  // the first track the same sample throughout
        bool steadySecond = false; // and the second
    };
    const QString checked = QStringLiteral("CD gecontroleerd: alle 2 tracks komen overeen");
    const QString notFound =
        QStringLiteral("CD niet gecontroleerd: de audio van track 1 staat niet binnen 2940 "
                       "samples van zijn plaats");
    const auto offset = [](int frames) {
        return [frames](FakeLibburn::Drive& d) { d.readOffsetFrames = frames; };
    };
    const std::vector<Row> rows = {
        {"track at once", [](FakeLibburn::Drive&) {}, 0,
         QStringLiteral("CD gecontroleerd: alle 2 tracks komen overeen"),
         cdlayout::ModeTrackAtOnce},
        {"track at once, read offset +6", [](FakeLibburn::Drive& d) { d.readOffsetFrames = 6; }, 0,
         QStringLiteral("CD gecontroleerd: alle 2 tracks komen overeen"),
         cdlayout::ModeTrackAtOnce},
        {"track at once, read offset -667",
         [](FakeLibburn::Drive& d) { d.readOffsetFrames = -667; }, 0,
         QStringLiteral("CD gecontroleerd: alle 2 tracks komen overeen"),
         cdlayout::ModeTrackAtOnce},
        {"as written", [](FakeLibburn::Drive&) {}, 0,
         QStringLiteral("CD gecontroleerd: alle 2 tracks komen overeen")},
        {"read offset +667", [](FakeLibburn::Drive& d) { d.readOffsetFrames = 667; }, 0,
         QStringLiteral("CD gecontroleerd: alle 2 tracks komen overeen")},
        {"read offset -1200", [](FakeLibburn::Drive& d) { d.readOffsetFrames = -1200; }, 0,
         QStringLiteral("CD gecontroleerd: alle 2 tracks komen overeen")},
        {"steady first track, read offset +6", offset(6), 0, checked, cdlayout::ModeSessionAtOnce,
         true},
        {"steady first track, read offset +667", offset(667), 0, checked,
         cdlayout::ModeSessionAtOnce, true},
        {"steady first track, read offset -667", offset(-667), 0, checked,
         cdlayout::ModeSessionAtOnce, true},
        {"steady tracks only, read offset +6", offset(6), burnerror::VerifyNotChecked,
         QStringLiteral("CD niet gecontroleerd: de audio herhaalt zich"),
         cdlayout::ModeSessionAtOnce, true, true},
        {"read offset past the search", offset(2941), burnerror::VerifyNotChecked, notFound},
        {"read offset past the search the other way", offset(-2941), burnerror::VerifyNotChecked,
         notFound},
        {"read error in track 2", [](FakeLibburn::Drive& d) { d.readErrorAt = 300 + 10; },
         burnerror::VerifyNotChecked,
         QStringLiteral("CD niet gecontroleerd: leesfout in track 2 bij ")},
    };
    for (const Row& row : rows) {
        fake = std::make_shared<FakeLibburn>();
        FakeLibburn::Drive& drive = fake->addDrive();
        drive.disc = BURN_DISC_BLANK;
        fake->script(twoTracks());
        start();
        writer->ReadDiscInfo();
        writer->setWriteMode(row.mode);
        EXPECT_TRUE(writer->VerifyAfterWrite());
        const QString one = folder.filePath(QStringLiteral("one.wav"));
        const QString two = folder.filePath(QStringLiteral("two.wav"));
        writer->AddTrack(row.steadyFirst ? writeSteadyWav(one, 4) : writeWav(one, 4, 7));
        writer->AddTrack(row.steadySecond ? writeSteadyWav(two, 4) : writeWav(two, 4, 8));
        // The disc reads back as written, then the row's drive fault is put in.
        fake->onGrab([this, &row] {
            if (fake->count(QStringLiteral("write")) == 1)
                row.drive(fake->drive(0));
        });
        writer->StartWrite();
        ASSERT_TRUE(pumpUntil([this] { return idle(); })) << row.name;
        EXPECT_GT(fake->count(QStringLiteral("readAudio")), 0) << row.name;
        EXPECT_EQ(writer->VerifyReport().startsWith(row.text), true)
            << row.name << ": " << writer->VerifyReport().toStdString();
        if (row.code == 0) {
            EXPECT_TRUE(events->sawSuccess()) << row.name;
            EXPECT_TRUE(events->errors.empty()) << row.name;
        } else {
            EXPECT_FALSE(events->sawSuccess()) << row.name;
            EXPECT_EQ(errorCodes(), std::vector<std::int32_t>{row.code}) << row.name;
            EXPECT_LT(events->progress.back().percent, 100) << row.name;
        }
        EXPECT_FALSE(fake->anyGrabbed()) << row.name;
        EXPECT_EQ(fake->liveObjects(), 0) << row.name;
        writer.reset();
    }
}

// A test write writes nothing and reads nothing back; with the check off nothing is read.
TEST_F(LibburnWriterTest, noReadBackAfterATestWriteOrWithTheCheckOff) {
    for (const bool testWrite : {true, false}) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive().disc = BURN_DISC_BLANK;
        fake->script(twoTracks());
        start();
        writer->ReadDiscInfo();
        writer->setTestWrite(testWrite);
        writer->setVerifyAfterWrite(testWrite);
        startWrite();
        ASSERT_TRUE(pumpUntil([this] { return idle(); }));
        EXPECT_TRUE(events->sawSuccess());
        EXPECT_EQ(fake->count(QStringLiteral("readAudio")), 0) << testWrite;
        EXPECT_TRUE(writer->VerifyReport().isEmpty());
        writer.reset();
    }
}

// The check after the write reports how far it has read and can be cancelled, by the
// cancel or by closing the program: either returns within a second, in the middle of
// the read-back, and a cancelled check counts as not checked.
TEST_F(LibburnWriterTest, checkAfterWritingShowsProgressAndStopsOnCancel) {
    for (const bool viaShutdown : {false, true}) {
        fake = std::make_shared<FakeLibburn>();
        fake->addDrive().disc = BURN_DISC_BLANK;
        fake->script(twoTracks());
        start();
        writer->ReadDiscInfo();
        writer->setWriteMode(1);
        writer->AddTrack(writeWav(folder.filePath(QStringLiteral("one.wav")), 8, 7));
        writer->AddTrack(writeWav(folder.filePath(QStringLiteral("two.wav")), 8, 8));
        fake->onGrab([this] {
            if (fake->count(QStringLiteral("write")) == 1)
                fake->drive(0).readCallMs = 150;
        });
        writer->StartWrite();
        const auto checking = [this] {
            return std::count_if(events->progress.begin(), events->progress.end(),
                                 [](const burntest::Event& e) {
                                     return e.phase == CdWriter::PhaseVerifying && e.percent > 0;
                                 });
        };
        ASSERT_TRUE(pumpUntil([&] { return checking() >= 2 || idle(); })) << viaShutdown;
        ASSERT_GE(checking(), 2) << viaShutdown;
        for (const burntest::Event& e : events->progress) {
            if (e.phase != CdWriter::PhaseVerifying)
                continue;
            EXPECT_EQ(e.operation, CdWriter::OperationClosing);
            EXPECT_LT(e.percent, 100);
        }
        const int readsBefore = fake->count(QStringLiteral("readAudio"));
        QElapsedTimer clock;
        clock.start();
        if (viaShutdown)
            writer->Shutdown();
        else
            writer->AbortOperation();
        EXPECT_LT(clock.elapsed(), 1000) << viaShutdown;
        EXPECT_LE(fake->count(QStringLiteral("readAudio")), readsBefore + 1) << viaShutdown;
        EXPECT_TRUE(idle());
        EXPECT_FALSE(events->sawSuccess()) << viaShutdown;
        EXPECT_TRUE(events->errors.empty()) << viaShutdown;
        EXPECT_FALSE(fake->anyGrabbed()) << viaShutdown;
        if (!viaShutdown) {
            EXPECT_EQ(writer->VerifyReport(),
                      QStringLiteral("CD niet gecontroleerd: de controle is geannuleerd."));
        }
        writer.reset();
    }
}
