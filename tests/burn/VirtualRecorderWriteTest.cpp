// Writes to the virtual recorder and checks the image, the events and the disc afterwards.
#include "burn/BurnFixtures.h"
#include "burn/CdLayout.h"
#include "burn/TrackLengthCache.h"
#include "burn/VirtualDisc.h"
#include "support/ChildProcess.h"
#include "support/FailureLogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace burntest;

namespace {

// Writes generated audio through a one-drive virtual recorder and compares the image, cue sheet,
// disc file and events with what the write should leave behind. The sources are made and decoded
// once, and the tests share them as the expected audio. VirtualWrite gives each test its own
// folder with a blank CD-R, and the derived fixtures run one body over a table of modes, cancel
// points, refusals or damage. StartWrite only begins a write, so waitIdle has to run before
// results are read, except for refusals raised in the call itself. Several tests hook
// OperationProgress to cancel or interfere at a chosen phase.
struct Sources {
    QTemporaryDir dir;
    QStringList files;
    std::vector<QByteArray> audio;
    QString shortFile;
};

Sources& sources() {
    // The lambda runs once, on the first call, and later calls return the same object. Tests must
    // treat it as read-only, since a change would reach the tests that follow.
    static Sources* made = [] {
        auto* s = new Sources;
        // Three formats at three sample rates, so a write has to decode and resample and not
        // merely copy. All three are long enough to be accepted; the 3-second file below is not.
        const QString wav = s->dir.filePath(QStringLiteral("44100-2-16.wav"));
        const QString mp3 = s->dir.filePath(QStringLiteral("48000-2-128k.mp3"));
        const QString ogg = s->dir.filePath(QStringLiteral("22050-2-q4.ogg"));
        makeTone(wav, 5.0, 44100, QStringLiteral("-c:a pcm_s16le"));
        makeTone(mp3, 6.2, 48000, QStringLiteral("-c:a libmp3lame -b:a 128k"));
        makeTone(ogg, 4.5, 22050, QStringLiteral("-c:a libvorbis -q:a 4"));
        s->files = {wav, mp3, ogg};
        // audio[i] is the decoded form of files[i]. Tests use one index for both, so the two lists
        // must keep the same order.
        for (const QString& file : s->files)
            s->audio.push_back(referenceAudio(file));
        // Kept out of files, so addSources() never adds it; only the refusal test for short tracks
        // does.
        s->shortFile = s->dir.filePath(QStringLiteral("44100-2-16-3s.wav"));
        makeTone(s->shortFile, 3.0, 44100, QStringLiteral("-c:a pcm_s16le"));
        return s;
    }();
    return *made;
}

class VirtualWrite : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // sources() does not check whether the tones were made. Without this guard an empty
        // reference would match any image, and the audio comparisons would pass without comparing
        // anything.
        for (const QByteArray& audio : sources().audio)
            ASSERT_FALSE(audio.isEmpty()) << "fixture did not decode";
        recorder = std::make_unique<VirtualRecorder>(oneDrive(folder.path()));
        // The collector is connected here, before any slot a test adds. Qt calls slots in the
        // order of connection, so a test's own slot sees the current event already recorded.
        events = std::make_unique<Recorder>(*recorder);
        recorder->ScanDrives();
        recorder->setCurrentDrive(1);
        ASSERT_TRUE(recorder->insertDisc(VirtualDisc::blankCdR()));
    }
    void addSources() {
        for (const QString& file : sources().files)
            recorder->AddTrack(file);
    }
    QString bin() const { return VirtualRecorder::binFile(folder.path()); }
    QString cue() const { return VirtualRecorder::cueFile(folder.path()); }
    // A missing disc reads as a default one, so a check on it fails as an ordinary comparison
    // instead of throwing.
    VirtualDisc discNow() const { return recorder->disc().value_or(VirtualDisc{}); }

    QTemporaryDir folder;
    std::unique_ptr<VirtualRecorder> recorder;
    std::unique_ptr<Recorder> events;
};

std::int64_t sectorsOf(const QByteArray& audio) {
    // A frame is 4 bytes, two 16-bit samples, and a sector holds 588 frames. A part-filled sector
    // counts as a whole one: 4.5 seconds are 198450 frames, or 337.5 sectors, which gives 338.
    return cdlayout::sectorsForFrames(audio.size() / 4);
}

// The audio of track `index` must sit at its INDEX 01, followed by zeros up to the sector end.
void expectTrackAudio(const QByteArray& image, const CueIndex& track, const QByteArray& audio) {
    // index1 counts sectors from the start of the image file, so multiplying by the sector size
    // gives a byte offset.
    const qsizetype start = track.index1 * cdlayout::SectorBytes;
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_LE(start + audio.size(), image.size());
    // Compared inside EXPECT_TRUE, so a difference prints the track number and not megabytes of
    // audio.
    EXPECT_TRUE(image.mid(start, audio.size()) == audio) << "track " << track.track << " differs";
    const qsizetype padded = sectorsOf(audio) * cdlayout::SectorBytes;
    // The rest of the last sector must be silence. For 793800 bytes of audio in 338 sectors, or
    // 794976 bytes, that is 1176 zero bytes.
    EXPECT_EQ(image.mid(start + audio.size(), padded - audio.size()).count('\0'),
              padded - audio.size());
}

struct ModeCase {
    int mode;
    bool finalize;
    // The disc status expected after the write: 1 while another session can be added, 2 once the
    // disc is closed.
    int statusAfter;
};

class VirtualWriteModes : public VirtualWrite, public testing::WithParamInterface<ModeCase> {};

TEST_P(VirtualWriteModes, imageHoldsDecodedAudioInOrderWithTheGapsOfTheMode) {
    const ModeCase mode = GetParam();
    addSources();
    recorder->setWriteMode(mode.mode);
    recorder->setFinalizeDisc(mode.finalize);
    recorder->StartWrite();
    // Checked before and after the wait: the first check catches a refusal inside StartWrite, the
    // second a failure during the write.
    ASSERT_TRUE(events->errors.empty());
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_TRUE(events->errors.empty()) << events->errors.front().second.toStdString();
    ASSERT_FALSE(events->progress.empty());
    EXPECT_EQ(events->progress.back().percent, 100);
    EXPECT_EQ(events->progress.back().operation, CdWriter::OperationClosing);
    // Reduces the events to the changes of phase by dropping repeats, because the number of events
    // within one phase is not fixed.
    std::vector<int> phases;
    for (const Event& event : events->progress)
        if (event.operation == CdWriter::OperationWritingTracks &&
            (phases.empty() || phases.back() != event.phase))
            phases.push_back(event.phase);
    // Track-At-Once closes every track; the other modes close once, after the last.
    const std::vector<int> expectedPhases = mode.mode == cdlayout::ModeTrackAtOnce
                                                ? std::vector<int>{0, 1, 2, 3, 2, 3, 2, 3}
                                                : std::vector<int>{0, 1, 2, 3};
    EXPECT_EQ(phases, expectedPhases);

    const std::vector<CueIndex> tracks = parseCue(cue());
    ASSERT_EQ(tracks.size(), 3u);
    const QByteArray image = readFile(bin());
    // Follows the layout sector by sector: the end of the audio so far, from which the next
    // track's indexes are worked out. After a first track of 375 sectors, INDEX 00 of the second
    // must be 375 and its INDEX 01 375 plus the gap.
    std::int64_t expectedEnd = 0;
    for (int i = 0; i < 3; ++i) {
        const CueIndex& track = tracks[static_cast<std::size_t>(i)];
        EXPECT_EQ(track.track, i + 1);
        EXPECT_EQ(track.session, 1);
        const int gap = cdlayout::gapBeforeTrack(i, mode.mode);
        // A gap is really present in the image, as zero sectors between INDEX 00 and INDEX 01.
        // Without a gap the sheet has no INDEX 00, which parseCue reports as -1.
        if (gap > 0) {
            EXPECT_EQ(track.index0, expectedEnd);
            EXPECT_EQ(track.index1 - track.index0, gap);
            EXPECT_EQ(image.mid(track.index0 * cdlayout::SectorBytes, gap * cdlayout::SectorBytes)
                          .count('\0'),
                      gap * cdlayout::SectorBytes);
        } else {
            EXPECT_EQ(track.index0, -1);
        }
        EXPECT_EQ(track.index1, expectedEnd + gap);
        expectTrackAudio(image, track, sources().audio[static_cast<std::size_t>(i)]);
        expectedEnd = track.index1 + sectorsOf(sources().audio[static_cast<std::size_t>(i)]);
    }
    // The image ends with the last track's padded audio; the session overhead counted below takes
    // no room in the file.
    EXPECT_EQ(image.size(), expectedEnd * cdlayout::SectorBytes);

    const VirtualDisc after = discNow();
    EXPECT_EQ(after.status, mode.statusAfter);
    EXPECT_EQ(after.sessions, 1);
    EXPECT_EQ(after.tracks, 3);
    // The disc loses more space than the image shows, since the overhead of the session is added.
    // The first argument says that this is the disc's first session, the second whether the disc
    // was closed.
    EXPECT_EQ(after.usedBlocks,
              expectedEnd + cdlayout::sessionOverheadSectors(true, mode.statusAfter == 2));
    // The working file of the session must be gone once the write is done.
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("session.part"))));
}

// Disc-At-Once leaves the disc closed even without finalize, hence status 2 in the last row; the
// other two modes leave it open unless asked to close it.
INSTANTIATE_TEST_SUITE_P(Modes, VirtualWriteModes,
                         testing::Values(ModeCase{cdlayout::ModeTrackAtOnce, false, 1},
                                         ModeCase{cdlayout::ModeTrackAtOnce, true, 2},
                                         ModeCase{cdlayout::ModeSessionAtOnce, false, 1},
                                         ModeCase{cdlayout::ModeDiscAtOnce, false, 2}));

// The other tests read the sheet with the fixture's own parser. Here two separate programs, bchunk
// and cdrdao, have to understand it as well, so both must be installed where the test runs.
TEST_F(VirtualWrite, standardToolSplitsTheImageIntoTheDecodedTracks) {
    addSources();
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_TRUE(events->sawSuccess());
    const QString prefix = QDir(folder.path()).filePath(QStringLiteral("split"));
    ASSERT_TRUE(
        run(QStringLiteral("bchunk -w '%1' '%2' '%3' >/dev/null").arg(bin(), cue(), prefix)));
    for (int i = 0; i < 3; ++i) {
        // The track number is padded to two digits, so the first file read is split01.wav.
        const QByteArray wav =
            readFile(prefix + QStringLiteral("%1.wav").arg(i + 1, 2, 10, QLatin1Char('0')));
        ASSERT_GT(wav.size(), 44);
        const QByteArray& audio = sources().audio[static_cast<std::size_t>(i)];
        // Skips the 44-byte WAV header and compares only the length of the decoded audio. The
        // sector padding after it is left out of this check.
        EXPECT_TRUE(wav.mid(44, audio.size()) == audio) << "track " << i + 1;
    }
    // cdrdao reads the sheet too and puts the tracks where the sheet's own reading does.
    const support::ProcessOutcome cdrdao = support::runProgram(
        QStringLiteral("cdrdao"), {QStringLiteral("show-toc"), cue()}, folder.path(), 60000);
    ASSERT_TRUE(cdrdao.finished);
    // Both output streams are searched, so it does not matter which of them carries the listing.
    const QString toc = QString::fromUtf8(cdrdao.output + cdrdao.errors);
    // Captures the sector number in brackets after a track's start time: from START 00:05:00(375)
    // it takes 375, which is five seconds at 75 sectors each.
    static const QRegularExpression start(QStringLiteral(R"(START\s+\S+\(\s*(\d+)\))"));
    std::vector<std::int64_t> starts;
    for (auto match = start.globalMatch(toc); match.hasNext();)
        starts.push_back(match.next().captured(1).toLongLong());
    const std::vector<CueIndex> tracks = parseCue(cue());
    ASSERT_EQ(starts.size(), tracks.size()) << toc.toStdString();
    for (std::size_t i = 0; i < tracks.size(); ++i)
        EXPECT_EQ(starts[i], tracks[i].index1);
}

// Uses the default mode, which the expected phases show to be Track-At-Once.
TEST_F(VirtualWrite, eventsRunThroughEveryPhaseWithCountersThatAddUp) {
    addSources();
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_TRUE(events->errors.empty());
    const auto& progress = events->progress;
    std::vector<int> phasesOfTrackOperation;
    std::int32_t lastWritten = 0;
    bool closingSeen = false;
    for (std::size_t i = 0; i < progress.size(); ++i) {
        const Event& event = progress[i];
        if (event.operation == CdWriter::OperationWritingTracks) {
            // Closing the session is an operation of its own and comes last. Once it has been
            // seen, no event may belong to the track operation again.
            EXPECT_FALSE(closingSeen) << "track operation after the closing began";
            if (phasesOfTrackOperation.empty() || phasesOfTrackOperation.back() != event.phase)
                phasesOfTrackOperation.push_back(event.phase);
        } else {
            EXPECT_EQ(event.operation, CdWriter::OperationClosing);
            closingSeen = true;
        }
        // The counter covers the whole write and must not fall back when a new track starts.
        EXPECT_GE(event.written, lastWritten);
        lastWritten = event.written;
        if (event.phase == CdWriter::PhaseWriting &&
            event.operation == CdWriter::OperationWritingTracks) {
            // trackFiles is keyed by the position of the event in progress, so the file name
            // belongs to this very event. event.track counts from 0, like the list of sources.
            EXPECT_EQ(events->trackFiles[static_cast<int>(i)], sources().files[event.track]);
            EXPECT_GT(event.estimated, 0);
        }
    }
    // Track-At-Once: analysing, reading, then writing and closing once per track.
    EXPECT_EQ(phasesOfTrackOperation, (std::vector<int>{0, 1, 2, 3, 2, 3, 2, 3}));
    EXPECT_TRUE(closingSeen);
    std::int64_t sectors = 0;
    for (const QByteArray& audio : sources().audio)
        sectors += sectorsOf(audio);
    // Written sectors include the two gaps, before the second and third track, but not the session
    // overhead that the disc's used space includes.
    EXPECT_EQ(lastWritten, sectors + 2 * cdlayout::GapSectors);
    EXPECT_EQ(recorder->CurrentOperation(), CdWriter::OperationIdle);
}

TEST_F(VirtualWrite, secondSessionIsAppendedUntilTheDiscIsClosed) {
    recorder->AddTrack(sources().files[0]);
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    // Kept for the sum further down: the second session must add to the used space of the first
    // and not replace it.
    const std::int64_t firstUsed = discNow().usedBlocks;
    // The recorder keeps its list after a write. Without this the second session would repeat the
    // first track.
    recorder->RemoveTrack(0);
    recorder->AddTrack(sources().files[2]);
    recorder->setFinalizeDisc(true);
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_TRUE(events->errors.empty());

    const std::vector<CueIndex> tracks = parseCue(cue());
    ASSERT_EQ(tracks.size(), 2u);
    // The sheet still holds the first session, and track numbers run on across sessions: the only
    // track of session 2 is track 2.
    EXPECT_EQ(tracks[1].track, 2);
    EXPECT_EQ(tracks[1].session, 2);
    const QByteArray image = readFile(bin());
    expectTrackAudio(image, tracks[0], sources().audio[0]);
    // The second track is the third source, as the list held only that file during the second
    // write.
    expectTrackAudio(image, tracks[1], sources().audio[2]);
    const VirtualDisc after = discNow();
    EXPECT_EQ(after.status, 2);
    EXPECT_EQ(after.sessions, 2);
    // A later session has a different overhead from the first, hence false as the first argument
    // here. The second is true because this write closed the disc.
    EXPECT_EQ(after.usedBlocks, firstUsed + sectorsOf(sources().audio[2]) +
                                    cdlayout::sessionOverheadSectors(false, true));

    events->errors.clear();
    // The disc is now closed, so a further write is refused inside the call and nothing starts.
    recorder->StartWrite();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::DiscNotWritable);
    EXPECT_FALSE(recorder->isBusy());
}

TEST_F(VirtualWrite, testWriteRunsEveryPhaseAndWritesNoAudio) {
    addSources();
    recorder->setTestWrite(true);
    const VirtualDisc before = discNow();
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    EXPECT_TRUE(events->errors.empty());
    EXPECT_TRUE(events->sawSuccess());
    // A test write must look like a real one from outside, with its run of progress events and its
    // success, and differ only in what it leaves on disk.
    EXPECT_GT(events->progress.size(), 10u);
    EXPECT_FALSE(QFile::exists(bin()));
    EXPECT_FALSE(QFile::exists(cue()));
    EXPECT_EQ(discNow(), before);
}

struct CancelCase {
    int phase;
    // The lowest percentage at which to cancel. Progress may jump over the exact figure, so the
    // test compares with at least.
    int percent;
};

class VirtualCancel : public VirtualWrite, public testing::WithParamInterface<CancelCase> {};

TEST_P(VirtualCancel, cancelNeverReportsSuccessAndLeavesNoImage) {
    const CancelCase at = GetParam();
    addSources();
    bool cancelled = false;
    std::size_t eventsAtCancel = 0;
    // The slot runs inside the progress signal, so AbortOperation is called while the recorder is
    // still reporting. The flag limits it to one cancel.
    QObject::connect(
        recorder.get(), &CdWriter::OperationProgress, recorder.get(), [&](short percent) {
            if (!cancelled && recorder->WritePhase() == at.phase && percent >= at.percent) {
                cancelled = true;
                // The collector was connected first, so this count already includes the event
                // being handled. The number must not grow after the cancel.
                eventsAtCancel = events->progress.size();
                recorder->AbortOperation();
            }
        });
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(events->sawSuccess());
    // A cancel is silent: neither an error nor a closing event follows. A failed write differs in
    // this, as it reports an error and then a last event.
    EXPECT_EQ(events->progress.size(), eventsAtCancel) << "events after the cancel";
    EXPECT_TRUE(events->errors.empty());
    EXPECT_EQ(recorder->CurrentOperation(), CdWriter::OperationIdle);
    EXPECT_FALSE(QFile::exists(bin()));
    EXPECT_FALSE(QFile::exists(cue()));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("session.part"))));
    recorder->ReadDiscInfo();
    if (at.phase == CdWriter::PhaseWriting) {
        // Sectors reached the CD-R: it is open now, with the space of the broken session used.
        EXPECT_EQ(recorder->DiscStatus(), 1);
        EXPECT_GT(recorder->DiscUsedSize(), 0);
    } else {
        // While reading, only the cache has been filled. The disc must still equal a blank one in
        // every field.
        EXPECT_EQ(discNow(), VirtualDisc::blankCdR());
    }
}

// Reading with 0 percent cancels at the first event of that phase. The other three cancel early,
// halfway and late in the writing, where the outcome must be the same.
INSTANTIATE_TEST_SUITE_P(Points, VirtualCancel,
                         testing::Values(CancelCase{CdWriter::PhaseReading, 0},
                                         CancelCase{CdWriter::PhaseWriting, 10},
                                         CancelCase{CdWriter::PhaseWriting, 50},
                                         CancelCase{CdWriter::PhaseWriting, 90}));

TEST_F(VirtualWrite, failureAtABlockReportsTheErrorThenAFinalEventWithoutSuccess) {
    // The drive is changed in the live configuration, then scanned again before the write.
    recorder->config().drives[0].failAtBlock = 500;
    recorder->ScanDrives();
    addSources();
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::WriteFailed);
    EXPECT_FALSE(events->sawSuccess());
    ASSERT_FALSE(events->progress.empty());
    EXPECT_LT(events->progress.back().percent, 100);
    // The last event names the block at which the drive failed: 500 sectors written and no more.
    EXPECT_EQ(events->progress.back().written, 500);
    EXPECT_FALSE(QFile::exists(bin()));
    EXPECT_EQ(discNow().status, 1);
    // The broken session still costs space. The 500 sectors and the overhead of an unclosed first
    // session are gone, and the CD-R is left open.
    EXPECT_EQ(discNow().usedBlocks, 500 + cdlayout::sessionOverheadSectors(true, false));
}

// A new write must not inherit anything from the cancelled one, even when it starts before control
// has returned to the event loop.
TEST_F(VirtualWrite, cancelThenWriteAtOnceWritesEverythingOfTheNewRun) {
    addSources();
    struct Step {
        int phase;
        bool done = false;
    };
    // Cancel once while reading and once while writing, each followed by a new write at once.
    std::vector<Step> steps = {{CdWriter::PhaseReading}, {CdWriter::PhaseWriting}};
    QObject::connect(recorder.get(), &CdWriter::OperationProgress, recorder.get(), [&](short) {
        // Three runs in all: the first is cancelled while reading, the second gets past reading
        // because that step is done and is cancelled while writing, and the third runs to its end.
        for (Step& step : steps) {
            if (!step.done && recorder->WritePhase() == step.phase &&
                recorder->CurrentOperation() == CdWriter::OperationWritingTracks) {
                // Set before the calls below, so that an event raised inside them cannot trigger
                // the same step twice.
                step.done = true;
                recorder->AbortOperation();
                recorder->StartWrite();
                return;
            }
        }
    });
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    EXPECT_TRUE(steps[0].done && steps[1].done);
    EXPECT_TRUE(events->errors.empty());
    EXPECT_TRUE(events->sawSuccess());
    const std::vector<CueIndex> tracks = parseCue(cue());
    // The second cancel came while writing, which leaves a CD-R open with space used, yet the
    // sheet may list only the three tracks of the run that finished.
    ASSERT_EQ(tracks.size(), 3u);
    const QByteArray image = readFile(bin());
    for (int i = 0; i < 3; ++i)
        expectTrackAudio(image, tracks[static_cast<std::size_t>(i)],
                         sources().audio[static_cast<std::size_t>(i)]);
}

struct RefusalCase {
    const char* name;
    int tracks;
    bool shortTrack;
    // The capacity of the inserted disc in sectors, by which a row can make the list too large.
    std::int64_t atipBlocks;
    std::int32_t code;
    // True if the error must be raised before StartWrite returns, as the number of tracks needs no
    // look at the files. Track lengths are only known later, so those rows wait for the operation
    // to end.
    bool duringCall;
};

class VirtualRefusal : public VirtualWrite, public testing::WithParamInterface<RefusalCase> {};

TEST_P(VirtualRefusal, refusedBeforeAnythingIsWritten) {
    const RefusalCase refusal = GetParam();
    VirtualDisc disc = VirtualDisc::blankCdR();
    disc.atipBlocks = refusal.atipBlocks;
    ASSERT_TRUE(recorder->insertDisc(disc));
    // Repeats the three sources in turn, so a hundred tracks need no further files. The same file
    // may stand in the list more than once.
    for (int i = 0; i < refusal.tracks; ++i)
        recorder->AddTrack(sources().files[i % 3]);
    if (refusal.shortTrack)
        recorder->AddTrack(sources().shortFile);
    recorder->StartWrite();
    if (refusal.duringCall) {
        ASSERT_EQ(events->errors.size(), 1u);
        EXPECT_FALSE(recorder->isBusy());
    }
    ASSERT_TRUE(waitIdle(*recorder));
    // Asserted again after the wait, also for errors raised in the call: the refusal must be
    // reported once and not a second time later.
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, refusal.code);
    EXPECT_FALSE(events->errors[0].second.isEmpty());
    EXPECT_FALSE(events->sawSuccess());
    // Compares the whole disc, so neither the used space nor the status may have moved.
    EXPECT_EQ(discNow(), disc) << "the disc changed";
    EXPECT_FALSE(QFile::exists(bin()));
}

// A hundred tracks are one more than the 99 a CD can hold. In the last row, the three sources need
// about 15.7 seconds * 75 = 1178 sectors even before any gaps, against a capacity of 1000.
INSTANTIATE_TEST_SUITE_P(
    Rules, VirtualRefusal,
    testing::Values(RefusalCase{"empty", 0, false, 359846, burnerror::NoTracks, true},
                    RefusalCase{"hundred", 100, false, 359846, burnerror::TooManyTracks, true},
                    RefusalCase{"short", 2, true, 359846, burnerror::TrackTooShort, false},
                    RefusalCase{"large", 3, false, 1000, burnerror::ListTooLarge, false}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

TEST_F(VirtualWrite, unreadableTrackFailsTheWriteWithItsName) {
    const QString broken = QDir(folder.path()).filePath(QStringLiteral("broken.mp3"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not audio at all\n");
    out.close();
    // The readable track comes first, so the message must name the file that failed and not simply
    // the first in the list.
    recorder->AddTrack(sources().files[0]);
    recorder->AddTrack(broken);
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::TrackUnreadable);
    EXPECT_TRUE(events->errors[0].second.contains(QStringLiteral("broken.mp3")));
    EXPECT_FALSE(events->sawSuccess());
    // The good first track must not have reached the disc either.
    EXPECT_FALSE(QFile::exists(bin()));
}

TEST_F(VirtualWrite, estimatedWriteSizeFollowsTheMode) {
    addSources();
    // The exact lengths, once their counts have ended (the header's estimate comes first).
    for (const QString& file : sources().files)
        ASSERT_TRUE(TrackLengthCache::instance().frames(file).has_value());
    std::int64_t sectors = 0;
    for (const QByteArray& audio : sources().audio)
        sectors += sectorsOf(audio);
    recorder->setWriteMode(cdlayout::ModeSessionAtOnce);
    // The estimate counts 2048 bytes a sector, as the ATIP capacity does, although an audio sector
    // holds 2352. Both sizes can therefore be compared directly.
    EXPECT_EQ(recorder->EstimatedWriteSize(), sectors * 2048);
    recorder->setWriteMode(cdlayout::ModeTrackAtOnce);
    // Track-At-Once adds the two gaps between three tracks; Session-At-Once has none.
    EXPECT_EQ(recorder->EstimatedWriteSize(), (sectors + 2 * cdlayout::GapSectors) * 2048);
}

// The three files of the virtual disc as they are on disk.
struct ImageFiles {
    QByteArray disc;
    QByteArray cue;
    QByteArray bin;
    // Records whether the disc file's path is a folder, which the bytes read from it need not
    // reveal.
    bool discIsFolder = false;
    // Compares all members, so one added later is compared as well.
    bool operator==(const ImageFiles&) const = default;
};

ImageFiles imageFiles(const QString& folder) {
    return {readFile(VirtualRecorder::discFile(folder)), readFile(VirtualRecorder::cueFile(folder)),
            readFile(VirtualRecorder::binFile(folder)),
            QFileInfo(VirtualRecorder::discFile(folder)).isDir()};
}

void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    // A failed ASSERT ends this helper only. The caller goes on, but the test is marked as failed.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// Replaces a file by a folder of that name (with something in it), which no file write or
// rename can go over.
void replaceByFolder(const QString& file) {
    // The file has to go first, as no folder can be created where a file of that name exists.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    writeBytes(QDir(file).filePath(QStringLiteral("inside")), "x");
}

// Meant for a file that existed before the test touched it. Restoring from empty bytes would leave
// an empty file behind, not remove it.
void restoreFile(const QString& file, const QByteArray& bytes) {
    if (QFileInfo(file).isDir())
        QDir(file).removeRecursively();
    writeBytes(file, bytes);
}

struct DamageCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    // Turns the text of a readable disc file into the damaged file's bytes.
    QByteArray (*damage)(const QByteArray& text);
    // When this is set, the damage function is not called and may be null, as in the last row of
    // the table.
    bool folder = false; // the disc file is a folder
};

// GoogleTest finds this overload through the parameter's namespace, so it must stay beside the
// type. Without it, failures would show the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

// Drops the lines that start with the key and ends each of the others with a newline. Text that
// already ends in one gains an empty line: "A=1\nB=2\n" without "A=" becomes "B=2\n\n".
QByteArray withoutLine(const QByteArray& text, const char* key) {
    QByteArray out;
    for (const QByteArray& line : text.split('\n'))
        if (!line.startsWith(key))
            out += line + '\n';
    return out;
}

class DamagedDiscFile : public VirtualWrite, public testing::WithParamInterface<DamageCase> {};

// A closed CD-R with an image, whose disc file is then damaged: it must read as a disc the
// recorder does not recognise, and no write, erase or tray command may change a byte.
TEST_P(DamagedDiscFile, readsAsUnrecognisedAndNothingWritesOverTheImage) {
    const DamageCase damage = GetParam();
    writeBytes(cue(), "REM SESSION 01\nFILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n"
                      "    INDEX 01 00:00:00\n");
    QByteArray audio(400 * cdlayout::SectorBytes, '\0');
    // A changing byte pattern, starting 3, 10, 17, so that bytes overwritten with silence or moved
    // by a few places would show in the comparison.
    for (qsizetype i = 0; i < audio.size(); ++i)
        audio[i] = static_cast<char>(i * 7 + 3);
    writeBytes(bin(), audio);
    // A rewritable disc, which an erase would normally accept. DiscNotErasable further down must
    // therefore come from the damaged file and not from the type of disc.
    VirtualDisc closed = VirtualDisc::blankCdRw();
    closed.status = 2;
    closed.sessions = 1;
    closed.tracks = 1;
    closed.usedBlocks = 400 + cdlayout::sessionOverheadSectors(true, true);
    ASSERT_TRUE(recorder->insertDisc(closed));
    if (damage.folder)
        replaceByFolder(VirtualRecorder::discFile(folder.path()));
    else
        writeBytes(VirtualRecorder::discFile(folder.path()),
                   damage.damage(closed.toText().toUtf8()));
    // Taken after the damage, so the comparison at the end covers the damaged bytes too: the
    // recorder may not even repair or replace the disc file.
    const ImageFiles before = imageFiles(folder.path());

    recorder->ReadDiscInfo();
    // The same presence as an unreadable disc. Media type, status and used size must not show
    // values picked from the part of the file that can still be read.
    EXPECT_EQ(recorder->DiscPresence(), 2);
    EXPECT_EQ(recorder->DiscMediaType(), -1) << "a media type the window would offer to write";
    EXPECT_EQ(recorder->DiscStatus(), 3);
    EXPECT_EQ(recorder->DiscUsedSize(), 0);
    EXPECT_FALSE(recorder->AtipValid());

    addSources();
    recorder->setFinalizeDisc(true);
    recorder->StartWrite();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::DiscNotWritable);
    // The message has to name the file, as that is what a user must look at.
    EXPECT_TRUE(events->errors[0].second.contains(QStringLiteral("disc.ini")));
    EXPECT_FALSE(recorder->isBusy());
    // Each refused command adds one error, in the order of the calls: write, erase, eject and
    // close.
    recorder->StartErase(true);
    recorder->Eject();
    recorder->CloseTray();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_EQ(events->errors.size(), 4u);
    EXPECT_EQ(events->errors[1].first, burnerror::DiscNotErasable);
    EXPECT_EQ(events->errors[2].first, burnerror::TrayCommand);
    EXPECT_EQ(events->errors[3].first, burnerror::TrayCommand);
    EXPECT_FALSE(events->sawSuccess());
    EXPECT_TRUE(imageFiles(folder.path()) == before) << "the image changed";
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("session.part"))));
}

// The rows range from no content to a file that lacks one line or holds one bad value. The binary
// row passes its length explicitly, because its first byte is zero and would otherwise end the
// string.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDiscFile,
    testing::Values(
        DamageCase{"empty", [](const QByteArray&) { return QByteArray(); }},
        DamageCase{"blankLines", [](const QByteArray&) { return QByteArray("\n  \r\n\n"); }},
        DamageCase{"cutInHalf", [](const QByteArray& text) { return text.left(text.size() / 2); }},
        DamageCase{"withoutSessions",
                   [](const QByteArray& text) { return withoutLine(text, "Sessions="); }},
        DamageCase{"notANumber",
                   [](const QByteArray& text) {
                       // Relies on toText() writing exactly Status=2 for the disc set up in the
                       // test. If that spelling changed, nothing would be replaced and the file
                       // would stay readable.
                       return QByteArray(text).replace("Status=2", "Status=twee");
                   }},
        DamageCase{"outOfRange",
                   [](const QByteArray& text) {
                       // A proper number, but not one of the values a disc's presence can have.
                       // Parsing as an integer is not enough to accept it.
                       return QByteArray(text).replace("Present=1", "Present=7");
                   }},
        DamageCase{"binary", [](const QByteArray&) { return QByteArray("\x00\xff\xfe\x01", 4); }},
        DamageCase{"folder", nullptr, true}),
    [](const testing::TestParamInfo<DamageCase>& row) { return std::string(row.param.name); });

struct CommitCase {
    const char* name;
    // Writes a first session before the one that is made to fail. Rows that damage the sheet or
    // the image need it, as neither file exists before then.
    bool secondSession;
    // What happens to one file of the image while the session is being closed.
    QString (*file)(const QString& folder);
    // Receives the path chosen by file and changes it from outside, behind the recorder's back.
    void (*meddle)(const QString& file);
};

void PrintTo(const CommitCase& c, std::ostream* out) {
    *out << c.name;
}

class VirtualCommitFailure : public VirtualWrite, public testing::WithParamInterface<CommitCase> {};

// The session cannot be committed: the image must stay exactly as it was, and a retry
// adds the session once.
TEST_P(VirtualCommitFailure, leavesTheImageAsItWasAndARetryAddsTheSessionOnce) {
    const CommitCase c = GetParam();
    if (c.secondSession) {
        recorder->AddTrack(sources().files[0]);
        recorder->StartWrite();
        ASSERT_TRUE(waitIdle(*recorder));
        ASSERT_TRUE(events->sawSuccess());
        recorder->RemoveTrack(0);
        events->progress.clear();
    }
    recorder->AddTrack(sources().files[2]);
    const ImageFiles before = imageFiles(folder.path());
    bool meddled = false;
    QObject::connect(recorder.get(), &CdWriter::OperationProgress, recorder.get(), [&](short) {
        if (!meddled && recorder->CurrentOperation() == CdWriter::OperationClosing) {
            meddled = true;
            c.meddle(c.file(folder.path()));
        }
    });
    {
        const FailureLogCapture log;
        recorder->StartWrite();
        ASSERT_TRUE(waitIdle(*recorder));
        ASSERT_TRUE(meddled);
        ASSERT_EQ(events->errors.size(), 1u);
        // The log says which folder and what was found beside the text the window shows.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(events->errors[0].second + QStringLiteral(" (") +
                                                   folder.path() + QStringLiteral(": disc.")))
            << log.lines().first().toStdString();
    }
    EXPECT_EQ(events->errors[0].first, burnerror::ImageFile);
    EXPECT_FALSE(events->sawSuccess());
    ASSERT_FALSE(events->progress.empty());
    EXPECT_LT(events->progress.back().percent, 100);
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("session.part"))));

    // Undo what was done from outside; then the recorder's own part must be nothing at all.
    const QString meddledFile = c.file(folder.path());
    restoreFile(meddledFile, meddledFile == cue()   ? before.cue
                             : meddledFile == bin() ? before.bin
                                                    : before.disc);
    EXPECT_TRUE(imageFiles(folder.path()) == before) << "the failed session left a trace";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (before.cue.isEmpty()
                   ? QStringList{QStringLiteral("disc.ini")}
                   : QStringList{QStringLiteral("disc.bin"), QStringLiteral("disc.cue"),
                                 QStringLiteral("disc.ini")}));

    events->errors.clear();
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_TRUE(events->errors.empty()) << events->errors.front().second.toStdString();
    const std::vector<CueIndex> tracks = parseCue(cue());
    const int count = c.secondSession ? 2 : 1;
    ASSERT_EQ(tracks.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(tracks[static_cast<std::size_t>(i)].track, i + 1);
        EXPECT_EQ(tracks[static_cast<std::size_t>(i)].session, i + 1);
    }
    const QByteArray image = readFile(bin());
    if (c.secondSession)
        expectTrackAudio(image, tracks[0], sources().audio[0]);
    expectTrackAudio(image, tracks.back(), sources().audio[2]);
    EXPECT_EQ(discNow().sessions, count);
}

// binCutShort leaves a single sector of the image, so the file is shorter than the first session
// the sheet describes. The other rows put a folder where a file must be written.
INSTANTIATE_TEST_SUITE_P(
    Meddling, VirtualCommitFailure,
    testing::Values(
        CommitCase{"discFileBecomesAFolder", false, VirtualRecorder::discFile, replaceByFolder},
        CommitCase{"discFileBecomesAFolderOnTheSecondSession", true, VirtualRecorder::discFile,
                   replaceByFolder},
        CommitCase{"cueBecomesAFolder", true, VirtualRecorder::cueFile, replaceByFolder},
        CommitCase{"binCutShort", true, VirtualRecorder::binFile,
                   [](const QString& file) { QFile::resize(file, cdlayout::SectorBytes); }}),
    [](const testing::TestParamInfo<CommitCase>& row) { return std::string(row.param.name); });

struct CacheCut {
    const char* name;
    int track;       // 0-based; track 0 is being written when the cut is made
    double kept;     // the share of its cache file left
    qint64 lessThan; // and this many bytes less
};

void PrintTo(const CacheCut& c, std::ostream* out) {
    *out << c.name;
}

class VirtualShortCache : public VirtualWrite, public testing::WithParamInterface<CacheCut> {
protected:
    void SetUp() override {
        // The base builds the recorder before the variable is set, so this only works as long as
        // the cache folder is looked up when a write runs and not at construction.
        VirtualWrite::SetUp();
        oldTemp = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", temp.path().toUtf8());
    }
    void TearDown() override {
        // qgetenv gives an empty result both for an unset and for an empty variable, so either is
        // restored as unset.
        if (oldTemp.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", oldTemp);
    }
    // The program's cache folder under the test's own cache home.
    QString cacheRoot() const { return temp.filePath(QStringLiteral("zendarc")); }
    QTemporaryDir temp;
    QByteArray oldTemp;
};

// The CD-DA cache of a track is shorter than its decoded length when the recorder reads it
// (another program cut it, the disk lost it): the write must fail, not pad with silence.
TEST_P(VirtualShortCache, failsTheWriteWithoutSuccess) {
    const CacheCut cut = GetParam();
    addSources();
    bool done = false;
    QObject::connect(recorder.get(), &CdWriter::OperationProgress, recorder.get(), [&](short) {
        // Acts on the first event of the writing phase. The cache files are complete by then, and
        // the first track is just being read.
        if (done || recorder->WritePhase() != CdWriter::PhaseWriting)
            return;
        done = true;
        const QStringList caches =
            QDir(cacheRoot()).entryList({QStringLiteral("zendarc-cd-*")}, QDir::Dirs);
        // The folder name ends in a part that varies, so it is searched for by pattern, and
        // exactly one must exist during the write. A failed ASSERT leaves only this slot.
        ASSERT_EQ(caches.size(), 1);
        const QString file =
            QDir(cacheRoot())
                .filePath(
                    caches[0] +
                    QStringLiteral("/track%1.cdda").arg(cut.track + 1, 2, 10, QLatin1Char('0')));
        const auto whole = static_cast<double>(QFileInfo(file).size());
        ASSERT_GT(whole, 0);
        // The new length is the old one times kept, less lessThan. A file of 882000 bytes becomes
        // 441000 with 0.5 and 0, and 881996 with 1.0 and 4, which is one stereo frame short.
        ASSERT_TRUE(QFile::resize(file, static_cast<qint64>(whole * cut.kept) - cut.lessThan));
    });
    recorder->StartWrite();
    ASSERT_TRUE(waitIdle(*recorder));
    ASSERT_TRUE(done);
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].first, burnerror::CacheFile);
    // File names count from 1: a cut of track 1 must be reported as track02.cdda.
    EXPECT_TRUE(events->errors[0].second.contains(
        QStringLiteral("track%1.cdda").arg(cut.track + 1, 2, 10, QLatin1Char('0'))));
    EXPECT_FALSE(events->sawSuccess());
    ASSERT_FALSE(events->progress.empty());
    EXPECT_LT(events->progress.back().percent, 100);
    EXPECT_FALSE(QFile::exists(bin()));
    EXPECT_FALSE(QFile::exists(cue()));
}

// The second row is the sharpest: four missing bytes could easily pass for ordinary sector
// padding, and must still fail the write. The third leaves a file that exists but is empty.
INSTANTIATE_TEST_SUITE_P(Cuts, VirtualShortCache,
                         testing::Values(CacheCut{"trackBeingWrittenHalved", 0, 0.5, 0},
                                         CacheCut{"laterTrackOneFrameShort", 1, 1.0, 4},
                                         CacheCut{"laterTrackEmptied", 2, 0.0, 0}),
                         [](const testing::TestParamInfo<CacheCut>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
