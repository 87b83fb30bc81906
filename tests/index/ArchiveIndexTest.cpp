// The index as the window and the command line use it: answers only for what it checked,
// the background worker, peaks from the cache, and problems said once.
#include "index/ArchiveIndex.h"

#include "audio/decode/PeakBuilder.h"
#include "index/IndexFixtures.h"
#include "platform/BackgroundPriority.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

namespace {

// Runs ArchiveIndex over small recordings that IndexFixtures puts on disk, mostly by calling
// updateNow and then asking for an hour or for peaks. The tests lean on two kinds of empty answer:
// an empty optional means the index cannot say, while an optional with an empty list means the
// hour is known to have no recordings. One test leaves the reading to the background worker. The
// last two compare cached peaks with decoded ones and check that altered peak records are refused.
const QDate Day(2026, 3, 4);

// The peaks a full decode gives, as the editor builds them without an index.
std::shared_ptr<audio::PeakStore> decodedPeaks(const QString& file) {
    const auto opened = audio::AudioDecoder::open(file.toStdString());
    if (!opened)
        return nullptr;
    const std::unique_ptr<audio::AudioDecoder>& decoder = *opened;
    auto store = std::make_shared<audio::PeakStore>(decoder->info().channels);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    audio::PeakBuilder builder(
        file.toStdString(), decoder->info(), audio::estimateLength(decoder->info()).frames, store,
        nullptr,
        [&](const audio::PeakResult&) {
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        },
        1);
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
    return store;
}

} // namespace

TEST(ArchiveIndex, AnswersOnlyForFilesAsTheyAreNow) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 8, QStringLiteral(".wav"));
    const QString file = fixtures.make(name, 2.0);
    ASSERT_FALSE(file.isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    EXPECT_FALSE(index.hour(Day, 8)); // nothing is known before the folder is read
    index.updateNow();
    ASSERT_TRUE(index.ready());
    const auto entries = index.hour(Day, 8, true);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().durationMs(), 2000);
    // The bit rate follows from the samples: 8000 a second times 16 bits for one channel is 128
    // kbit/s.
    EXPECT_EQ(entries->front().format, QStringLiteral("wav, 8000 Hz, mono, 128 kbit/s"));
    // The hour has no file, but the folder has been read, so the answer is an empty list and not
    // an empty optional.
    const auto empty = index.hour(Day, 9, true);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // Changed behind the index's back: no answer until it is read again.
    ASSERT_TRUE(IndexFixtures::touch(file, -120));
    EXPECT_FALSE(index.hour(Day, 8, true));
    EXPECT_FALSE(index.peaks(name));
    index.updateNow();
    EXPECT_TRUE(index.hour(Day, 8, true));
}

// A file written to a moment ago is still being recorded only while the hour its name gives
// has not ended: one named for tomorrow waits, one copied in for an hour long past is read.
TEST(ArchiveIndex, ARecordingStillBeingWrittenHasNoAnswerYet) {
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const struct {
        QDate date;
        bool known;
    } rows[] = {{tomorrow, false}, {Day, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.date.toString().toStdString());
        IndexFixtures fixtures;
        ASSERT_FALSE(
            fixtures.make(IndexFixtures::name(row.date, 8, QStringLiteral(".wav")), 1.0).isEmpty());
        IndexOptions options = IndexFixtures::options();
        options.settleSeconds = 3600;
        ArchiveIndex index(fixtures.folder(), fixtures.cache(), options);
        index.updateNow();
        ASSERT_TRUE(index.ready());
        const ArchiveIndex::HourLookup eight = index.lookUpHour(row.date, 8);
        EXPECT_EQ(eight.entries.has_value(), row.known);
        EXPECT_EQ(eight.files, 1);
        EXPECT_EQ(eight.unknown, row.known ? UnknownReason::None : UnknownReason::NotReadYet);
        EXPECT_TRUE(index.hour(row.date, 7));
    }
}

TEST(ArchiveIndex, AQuickPassAnswersFromTheCacheAndReadsNothing) {
    IndexFixtures fixtures;
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".wav")), 1.0).isEmpty());
    // This index lives for one statement and leaves its results in the cache. The next index may
    // not read recordings, so what it knows of hour 8 must come from there.
    ArchiveIndex(fixtures.folder(), fixtures.cache(), IndexFixtures::options()).updateNow();
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 9, QStringLiteral(".wav")), 1.0).isEmpty());
    IndexOptions quick = IndexFixtures::options();
    quick.readRecordings = false;
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), quick);
    index.updateNow();
    const auto known = index.hour(Day, 8, true);
    ASSERT_TRUE(known);
    EXPECT_EQ(known->size(), 1u);
    // The file for hour 9 arrived after the cache was filled. The quick pass must not report that
    // hour as empty, so it gives no answer.
    EXPECT_FALSE(index.hour(Day, 9));
}

TEST(ArchiveIndex, TheWorkerReadsNewRecordingsAsTheyArrive) {
    IndexFixtures fixtures;
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".wav")), 1.0).isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.start();
    // Waiting for hour 8 first makes sure the worker has done a pass before the second file
    // appears, so that file really is a later arrival.
    EXPECT_TRUE(QTest::qWaitFor([&] { return index.hour(Day, 8).has_value(); }, 10000));
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 9, QStringLiteral(".wav")), 1.0).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto entries = index.hour(Day, 9);
            // Having an answer is not enough here: after the first pass hour 9 may already be
            // known as empty, so the test waits for the one entry.
            return entries && entries->size() == 1;
        },
        10000));
}

// The policy and nice value of every thread of this process.
std::vector<std::pair<int, int>> threadPriorities() {
    std::vector<std::pair<int, int>> priorities;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto thread = static_cast<pid_t>(task.toInt());
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
        const int policy = sched_getscheduler(thread);
        if (policy >= 0 && errno == 0)
            priorities.emplace_back(policy, nice);
    }
    return priorities;
}

// Idle scheduling gives the index nothing while any other work runs; a nice value leaves it
// a share.
TEST(ArchiveIndex, TheWorkerYieldsToOtherWorkWithoutStopping) {
    IndexFixtures fixtures;
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".wav")), 1.0).isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.hour(Day, 8).has_value(); }, 10000));
    // The worker waits for the next change in the folder, at the priority it read at.
    const auto priorities = threadPriorities();
    EXPECT_EQ(std::count_if(priorities.begin(), priorities.end(),
                            [](const auto& thread) { return thread.first == SCHED_IDLE; }),
              0);
    EXPECT_GE(std::count(priorities.begin(), priorities.end(),
                         std::pair<int, int>{SCHED_OTHER, BackgroundNice}),
              1);
}

TEST(ArchiveIndex, ProblemsAreSaidOnceEach) {
    IndexFixtures fixtures;
    QFile blocker(fixtures.cache());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    QSignalSpy problems(&index, &ArchiveIndex::problem);
    index.updateNow();
    index.updateNow();
    ASSERT_TRUE(QDir().rename(fixtures.folder(), fixtures.root() + QStringLiteral("/weg")));
    index.updateNow();
    index.updateNow();
    QCoreApplication::processEvents();
    ASSERT_EQ(problems.size(), 2);
    const auto said = [&](qsizetype i) { return problems.at(i).at(0).value<zendarc::Failure>(); };
    EXPECT_TRUE(QString::fromStdString(said(0).message)
                    .contains(QStringLiteral("kan niet worden gemaakt")));
    EXPECT_EQ(said(0).detail,
              (fixtures.cache() + QStringLiteral(": there is a file of that name")).toStdString());
    EXPECT_TRUE(
        QString::fromStdString(said(1).message).contains(QStringLiteral("niet bereikbaar")));
    EXPECT_EQ(said(1).detail,
              (fixtures.folder() + QStringLiteral(": no such folder")).toStdString());
    EXPECT_FALSE(index.ready());
}

// Only regular files are recordings: a link with a recording's name is neither read nor
// counted, whether it leads to a recording or out of the folder, and the index names the
// passed-over files once for each set of them.
TEST(ArchiveIndex, ALinkIsNoRecordingAndIsNamedOnce) {
    IndexFixtures fixtures;
    const QString recording = fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".wav")), 1);
    ASSERT_FALSE(recording.isEmpty());
    ASSERT_TRUE(
        QFile::link(recording, fixtures.path(IndexFixtures::name(Day, 9, QStringLiteral(".wav")))));
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    QSignalSpy problems(&index, &ArchiveIndex::problem);
    index.updateNow();
    index.updateNow();
    const auto nine = index.lookUpHour(Day, 9, true);
    ASSERT_TRUE(nine.entries);
    EXPECT_TRUE(nine.entries->empty());
    EXPECT_EQ(nine.files, 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"),
                            fixtures.path(IndexFixtures::name(Day, 10, QStringLiteral(".wav")))));
    index.updateNow();
    EXPECT_TRUE(index.hour(Day, 10, true)->empty());
    EXPECT_EQ(index.entryCount(), 1u);
    QCoreApplication::processEvents();
    ASSERT_EQ(problems.size(), 2);
    const auto said = [&](qsizetype i) {
        return QString::fromStdString(problems.at(i).at(0).value<zendarc::Failure>().message);
    };
    EXPECT_EQ(said(0), QStringLiteral("Overgeslagen in de opnamemap, want alleen gewone bestanden "
                                      "gelden als opname: 0403202609.wav (het is een symbolische "
                                      "koppeling)."));
    EXPECT_TRUE(
        said(1).endsWith(QStringLiteral("0403202610.wav (het is een symbolische koppeling).")));
}

// The waveform of an indexed recording, drawn from the cache, is the one a full decode
// gives at every zoom the cache holds.
TEST(ArchiveIndex, CachedPeaksDrawTheSameWaveformAsAFullDecode) {
    IndexFixtures fixtures;
    const QString name = IndexFixtures::name(Day, 8, QStringLiteral(".mp3"));
    // The second factor makes the tone swell and fade every five seconds, so neighbouring buckets
    // differ and a shifted or mixed-up bucket would show.
    const QString file =
        fixtures.make(name, 30.0, QStringLiteral("0.8*sin(2*PI*300*t)*abs(sin(2*PI*0.1*t))"));
    ASSERT_FALSE(file.isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();
    const auto cached = index.peaks(name);
    ASSERT_TRUE(cached);
    const auto decoded = decodedPeaks(file);
    ASSERT_TRUE(decoded);
    // Thirty seconds of frames, exact in a double.
    const double frames = static_cast<double>(cached->frames());
    // The cache keeps buckets of 4096 frames. 4096 and 16384 are one and four whole buckets, while
    // 6000 makes columns begin and end inside a bucket.
    for (const double framesPerColumn : {4096.0, 6000.0, 16384.0, 100000.0, 240000.0}) {
        SCOPED_TRACE(framesPerColumn);
        // Rounding down leaves out the last, incomplete column.
        const int columns = static_cast<int>(frames / framesPerColumn);
        std::vector<audio::Peak> fromCache;
        std::vector<audio::Peak> fromDecode;
        cached->columns(0, framesPerColumn, columns, fromCache);
        decoded->columns(0, framesPerColumn, columns, fromDecode);
        ASSERT_EQ(fromCache.size(), fromDecode.size());
        for (std::size_t i = 0; i < fromCache.size(); ++i) {
            EXPECT_EQ(fromCache[i].min, fromDecode[i].min) << i;
            EXPECT_EQ(fromCache[i].max, fromDecode[i].max) << i;
        }
    }
}

TEST(IndexedPeaks, ARecordThatIsNotWholeIsRefused) {
    audio::PeakStore store(2);
    // Two channels of 64 peaks each. At 256 frames a peak that is 16384 frames, the length given
    // to fromStore.
    std::vector<audio::Peak> base(2 * 64, audio::Peak{-100, 100});
    store.write(0, base.data(), 64);
    const QByteArray bytes = IndexedPeaks::fromStore(store, 64 * 256, 8000).serialize();
    // The untouched record must be accepted first; otherwise the refusals below would prove
    // nothing about the changes made.
    ASSERT_TRUE(IndexedPeaks::deserialize(bytes));
    QByteArray wrongMagic = bytes;
    wrongMagic[0] = 'X';
    QByteArray noChannels = bytes;
    noChannels[4] = 0;
    QByteArray longerClaim = bytes;
    longerClaim[11] = 0x7f; // frames far beyond the buckets held
    // Each row spoils the record in one way. Extra bytes at the end are refused just as missing
    // ones are, so the length has to match exactly.
    const QByteArray rows[] = {
        bytes.left(bytes.size() - 1), bytes.left(10), wrongMagic, noChannels, longerClaim,
        bytes + QByteArray(4, '\0')};
    for (const QByteArray& row : rows)
        EXPECT_FALSE(IndexedPeaks::deserialize(row));
}
