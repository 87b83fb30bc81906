// The libburn back end: a scan through the real library on a machine without drives, and
// the mapping of libburn's states, codes and counters as tables.
#include "burn/BurnErrors.h"
#include "burn/BurnFixtures.h"
#include "burn/CdLayout.h"
#include "burn/LibburnMapping.h"
#include "burn/LibburnWriter.h"
#include "burn/api/CdWriter.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace burn;
using namespace libburnmap;

TEST(LibburnWriter, scanWithoutDrivesReportsNoDriveFoundDuringTheCall) {
    // Device nodes are neither regular files nor directories, so QDir leaves them out unless
    // QDir::System is given; without that filter the list would be empty and the test would run on
    // machines that do have a drive.
    if (!QDir(QStringLiteral("/dev"))
             .entryList({QStringLiteral("sr[0-9]*")}, QDir::System)
             .isEmpty())
        GTEST_SKIP() << "this machine has optical drives";
    LibburnWriter writer;
    QSignalSpy errors(&writer, &CdWriter::ErrorEx);
    writer.ScanDrives();
    // No event loop runs between the scan and this check, so the error has to be emitted before
    // ScanDrives returns. A queued signal would leave the count at 0. ASSERT stops the test here
    // because the next line indexes the first entry.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].value<std::int32_t>(), CdWriter::ErrNoDriveFound);
    EXPECT_EQ(writer.DriveCount(), 0);
    // Drives are numbered from 1, so 0 means that none is selected.
    EXPECT_EQ(writer.CurrentDrive(), 0);
    EXPECT_TRUE(writer.AccessDeniedDrives().isEmpty());
    // Without a drive every drive operation says so instead of touching the library.
    errors.clear();
    writer.ReadDiscInfo();
    writer.StartWrite();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0][0].value<std::int32_t>(), burnerror::NoDriveSelected);
    EXPECT_EQ(writer.DiscPresence(), 0);
    writer.Shutdown();
}

// One row of the table: the first four fields are the inputs of operationFor, the last is the
// operation and phase it must give. The progress values are the 0-based track, the number of
// tracks, the sector and the number of sectors, so {2, 3, 100, 100} is the end of the last of
// three tracks.
struct StateCase {
    burn_drive_status status;
    bool erasing;
    bool sessionAtOnce;
    TrackProgress progress;
    OperationState expected;
};

class DriveStates : public testing::TestWithParam<StateCase> {};

TEST_P(DriveStates, mapToOperationAndPhase) {
    const StateCase& c = GetParam();
    EXPECT_EQ(operationFor(c.status, c.erasing, c.sessionAtOnce, c.progress), c.expected);
}

constexpr int Write = CdWriter::OperationWritingTracks;
constexpr int Close = CdWriter::OperationClosing;
constexpr int Erase = CdWriter::OperationErasing;

// Closing a track changes just the phase, while closing the session or writing the lead-out
// changes the operation too. Erase rows expect phase 0. The last three rows vary one condition at
// a time: the phase becomes closing at track 2 of 3 with sector 100 of 100, but not on track 1 and
// not at sector 99. The same position without Session-At-Once stays in the writing phase.
INSTANTIATE_TEST_SUITE_P(
    Table, DriveStates,
    testing::Values(
        StateCase{BURN_DRIVE_IDLE, false, false, {}, {CdWriter::OperationIdle, 0}},
        StateCase{BURN_DRIVE_SPAWNING, false, false, {}, {Write, CdWriter::PhaseWriting}},
        StateCase{BURN_DRIVE_GRABBING, true, false, {}, {Erase, 0}},
        StateCase{BURN_DRIVE_ERASING, true, false, {}, {Erase, 0}},
        StateCase{BURN_DRIVE_FORMATTING, true, false, {}, {Erase, 0}},
        StateCase{BURN_DRIVE_WRITING_LEADIN, false, true, {}, {Write, CdWriter::PhaseWriting}},
        StateCase{BURN_DRIVE_WRITING_PREGAP,
                  false,
                  false,
                  {1, 3, 0, 100},
                  {Write, CdWriter::PhaseWriting}},
        StateCase{
            BURN_DRIVE_WRITING, false, false, {2, 3, 100, 100}, {Write, CdWriter::PhaseWriting}},
        StateCase{
            BURN_DRIVE_WRITING_SYNC, false, false, {0, 3, 5, 100}, {Write, CdWriter::PhaseWriting}},
        StateCase{BURN_DRIVE_CLOSING_TRACK,
                  false,
                  false,
                  {0, 3, 100, 100},
                  {Write, CdWriter::PhaseClosing}},
        StateCase{BURN_DRIVE_CLOSING_SESSION, false, false, {}, {Close, CdWriter::PhaseClosing}},
        StateCase{BURN_DRIVE_WRITING_LEADOUT, false, false, {}, {Close, CdWriter::PhaseClosing}},
        // Session-At-Once writes its lead-out while still WRITING: the end of the last track.
        StateCase{
            BURN_DRIVE_WRITING, false, true, {2, 3, 100, 100}, {Write, CdWriter::PhaseClosing}},
        StateCase{
            BURN_DRIVE_WRITING, false, true, {1, 3, 100, 100}, {Write, CdWriter::PhaseWriting}},
        StateCase{
            BURN_DRIVE_WRITING, false, true, {2, 3, 99, 100}, {Write, CdWriter::PhaseWriting}}));

TEST(LibburnMapping, discCodes) {
    // Some profiles share a media type, such as 0x13 and 0x14; a profile without one, 0 included,
    // gives -1.
    const std::vector<std::pair<int, int>> profiles = {
        {0x08, 0}, {0x09, 1}, {0x0a, 2}, {0x10, 3}, {0x1b, 4},  {0x1a, 5},    {0x11, 6}, {0x15, 6},
        {0x13, 7}, {0x14, 7}, {0x12, 8}, {0x2b, 9}, {0x40, -1}, {0xffff, -1}, {0, -1}};
    for (const auto& [profile, media] : profiles)
        EXPECT_EQ(mediaTypeForProfile(profile), media) << std::hex << profile;

    // Each row holds the status, the expected presence and the expected disc status. Status 3 is
    // shared by an empty drive and an unusable or unreadable disc, so only the presence, 0 or 2,
    // tells them apart.
    const std::vector<std::tuple<burn_disc_status, int, int>> states = {
        {BURN_DISC_EMPTY, 0, 3},    {BURN_DISC_BLANK, 1, 0},      {BURN_DISC_APPENDABLE, 1, 1},
        {BURN_DISC_FULL, 1, 2},     {BURN_DISC_UNSUITABLE, 2, 3}, {BURN_DISC_UNREADY, 2, 3},
        {BURN_DISC_UNGRABBED, 2, 3}};
    for (const auto& [status, presence, code] : states) {
        EXPECT_EQ(presenceFor(status), presence) << status;
        EXPECT_EQ(statusFor(status), code) << status;
    }
}

TEST(LibburnMapping, dyeHeuristicFollowsTheLeadInFrame) {
    int m = 0, s = 0, f = 0;
    // Addresses this far below zero count back from 100 minutes: -11634 + 450150 = 438516 frames,
    // which is 5846 seconds (97:26) and 66 frames.
    burn_lba_to_msf(-11634, &m, &s, &f); // 97:26/66, a CMC disc that cdrecord calls phthalocyanine
    EXPECT_EQ(f, 66);
    EXPECT_EQ(dyeFromLeadInFrame(f, false), 2);
    EXPECT_EQ(dyeFromLeadInFrame(1, false), 1); // 97:24/01, Taiyo Yuden: cyanine
    EXPECT_EQ(dyeFromLeadInFrame(24, false), 1);
    EXPECT_EQ(dyeFromLeadInFrame(66, true), 0); // rewritable: phase change, no dye
}

TEST(LibburnMapping, speedsAndBuffer) {
    // The factor times 176.4 is rounded up: 705.6 becomes 706 and 176.4 becomes 177, where
    // rounding to nearest would give 176.
    EXPECT_EQ(kbpsForSpeedFactor(4), 706);
    EXPECT_EQ(kbpsForSpeedFactor(1), 177);
    EXPECT_EQ(speedFactorForKbps(7056), 40);
    // 8467 / 176.4 is just under 48, so truncating would report 47.
    EXPECT_EQ(speedFactorForKbps(8467), 48);
    // The second argument is the free space: (1000 - 250) / 1000 is 75% in use. A size of 0 must
    // not divide by zero, and more free space than size gives 0 instead of a negative figure.
    EXPECT_EQ(bufferUsagePercent(1000, 250), 75);
    EXPECT_EQ(bufferUsagePercent(0, 0), 0);
    EXPECT_EQ(bufferUsagePercent(100, 200), 0);
}

TEST(LibburnMapping, writtenBlocksAddUpAcrossTracksAndSurviveTheResetAtTheEnd) {
    WriteCounter counter({1000, 500, 300});
    EXPECT_EQ(counter.total(), 1800);
    // Each row is a track, a sector in it and the expected total: the sizes of the earlier tracks
    // plus the sector, as in 1000 + 250 = 1250. The total never drops, and track 7, which does not
    // exist, leaves it at 1800.
    const std::vector<std::tuple<int, int, std::int64_t>> steps = {
        {0, 0, 0},
        {0, 400, 400},
        {0, 1000, 1000},
        {1, 0, 1000},
        {1, 250, 1250},
        {2, 300, 1800},
        {2, 0, 1800}, // libburn sets the counters to 0 when it is
                      // done
        {0, 0, 1800},
        {7, 10, 1800}};
    // All rows go through one counter, so their order matters: the resets at the end prove
    // something only after 1800 has been reached.
    for (const auto& [track, sector, written] : steps) {
        counter.update(track, sector);
        EXPECT_EQ(counter.written(), written) << track << "/" << sector;
    }
}

TEST(LibburnMapping, messagesBecomeDutch) {
    const QString shortInput =
        dutchMessage(0x00020180, QStringLiteral("Premature end of input encountered"), 0);
    EXPECT_FALSE(shortInput.contains(QStringLiteral("Premature")));
    EXPECT_TRUE(shortInput.contains(QStringLiteral("stilte")));
    // A code without a translation keeps libburn's own text behind a Dutch introduction, with the
    // trailing spaces trimmed.
    const QString unknown = dutchMessage(0x00020999, QStringLiteral("Something odd  "), 0);
    EXPECT_EQ(unknown, QStringLiteral("Het CD-station meldt: Something odd"));
    const QString withErrno = dutchMessage(0x00020001, QStringLiteral("busy"), EBUSY);
    EXPECT_TRUE(withErrno.startsWith(QStringLiteral("Het station is bezet")));
    EXPECT_TRUE(withErrno.endsWith(QLatin1Char(')')));
    EXPECT_EQ(quotedDevice(QStringLiteral("Failed to open device '/dev/sr1' during scan")),
              QStringLiteral("/dev/sr1"));
    // QString compares null and empty as equal, so either result passes.
    EXPECT_EQ(quotedDevice(QStringLiteral("no quotes")), QString());
}

TEST(LibburnWriter, estimatedWriteSizeFollowsTheModeWithoutADrive) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("44100-2-16-5s.wav"));
    const QString second = dir.filePath(QStringLiteral("32000-1-16-6s.wav"));
    ASSERT_TRUE(burntest::makeTone(first, 5.0, 44100, QStringLiteral("-c:a pcm_s16le")));
    ASSERT_TRUE(burntest::makeTone(second, 6.0, 32000, QStringLiteral("-c:a pcm_s16le")));
    LibburnWriter writer;
    QSignalSpy errors(&writer, &CdWriter::ErrorEx);
    writer.AddTrack(first);
    writer.AddTrack(second);
    // The second file is 32 kHz but counts as 6 seconds at 44100, because the estimate is for the
    // audio as it goes on the disc. At 588 frames a sector that makes 375 + 450 = 825 sectors.
    const std::int64_t sectors =
        cdlayout::sectorsForFrames(5 * 44100) + cdlayout::sectorsForFrames(6 * 44100);
    // Track-At-Once adds one gap for the two tracks; the other modes add none.
    const std::vector<std::pair<int, std::int64_t>> rows = {
        {cdlayout::ModeTrackAtOnce, sectors + cdlayout::GapSectors},
        {cdlayout::ModeSessionAtOnce, sectors},
        {cdlayout::ModeDiscAtOnce, sectors}};
    for (const auto& [mode, expected] : rows) {
        writer.setWriteMode(mode);
        EXPECT_EQ(writer.EstimatedWriteSize(), expected * 2048) << mode;
    }
    // This also makes sure that the error read below comes from RemoveTrack.
    EXPECT_EQ(errors.size(), 0);
    // Track indexes start at 0, so with two tracks 2 is the first one out of range.
    writer.RemoveTrack(2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].value<std::int32_t>(), burnerror::TrackIndex);
    writer.Shutdown();
}
