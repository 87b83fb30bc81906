// The preparation phases on their own: long tracks decoded in parts must join to exactly
// the straight decode, a damaged file must still be reported, and the caches of runs that
// crashed are cleared away without touching those of programs still running.
#include "burn/TrackPreparer.h"

#include "burn/BurnFixtures.h"
#include "burn/CdWriterFactory.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace burntest;

namespace {

struct Outcome {
    bool cached = false;
    QString failure;
    int failedTrack = -1;
};

Outcome prepare(TrackPreparer& preparer, const QStringList& files) {
    Outcome outcome;
    bool done = false;
    QObject::connect(&preparer, &TrackPreparer::analysed, &preparer,
                     [&] { preparer.startReading(); });
    QObject::connect(&preparer, &TrackPreparer::cached, &preparer, [&] {
        outcome.cached = true;
        done = true;
    });
    QObject::connect(&preparer, &TrackPreparer::failed, &preparer,
                     [&](int track, const QString& reason) {
                         outcome.failedTrack = track;
                         outcome.failure = reason;
                         done = true;
                     });
    preparer.startAnalysing(files);
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return outcome;
}

class PartDecoding : public testing::Test {
protected:
    void SetUp() override { TrackPreparer::setMinimumPartFrames(2 * 44100); }
    void TearDown() override { TrackPreparer::setMinimumPartFrames(30 * 44100); }
    QTemporaryDir dir;
};

TEST_F(PartDecoding, partsJoinToTheStraightDecode) {
    // Formats at 44.1 kHz are split; the 48 kHz one is resampled and decoded straight.
    const std::vector<std::pair<QString, QString>> kinds = {
        {QStringLiteral("44100-2-128k-21s.mp3"), QStringLiteral("-c:a libmp3lame -b:a 128k")},
        {QStringLiteral("44100-2-16-21s.wav"), QStringLiteral("-c:a pcm_s16le")},
        {QStringLiteral("44100-2-q4-21s.ogg"), QStringLiteral("-c:a libvorbis -q:a 4")},
        {QStringLiteral("48000-2-128k-21s.mp3"), QStringLiteral("-c:a libmp3lame -b:a 128k")}};
    QStringList files;
    for (const auto& [name, codec] : kinds) {
        files.append(dir.filePath(name));
        ASSERT_TRUE(makeTone(files.back(), 21.3,
                             name.startsWith(QLatin1String("48000")) ? 48000 : 44100, codec));
    }
    // One file a run: the whole machine goes to its parts.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::string kind = kinds[std::size_t(i)].first.toStdString();
        TrackPreparer preparer;
        const Outcome outcome = prepare(preparer, {files[i]});
        ASSERT_TRUE(outcome.cached) << outcome.failure.toStdString();
        const QByteArray reference = referenceAudio(files[i]);
        ASSERT_FALSE(reference.isEmpty());
        EXPECT_EQ(preparer.frames()[0], reference.size() / 4) << kind;
        EXPECT_TRUE(readFile(preparer.cacheFile(0)) == reference) << kind;
    }
}

// A recording cut short (a copy that broke off) still promises its whole length in its
// header. Written as it decodes, the disc would carry a shorter track without a word; the
// track is refused, named, with the reason. Cut early, the parts beyond the end cannot be
// positioned; cut in the last part, every part positions and only the length tells.
TEST_F(PartDecoding, truncatedFileFallsBackAndReportsTheDamage) {
    const QString whole = dir.filePath(QStringLiteral("44100-2-128k-30s.mp3"));
    ASSERT_TRUE(makeTone(whole, 30.0, 44100, QStringLiteral("-c:a libmp3lame -b:a 128k")));
    const QByteArray bytes = readFile(whole);
    const QString damaged =
        QStringLiteral("Het bestand is beschadigd: niet alles kon gelezen worden.");
    for (const double kept : {1.0 / 3.0, 0.95}) {
        const QString cut = dir.filePath(QStringLiteral("44100-2-128k-cut-%1.mp3").arg(kept));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(static_cast<qsizetype>(static_cast<double>(bytes.size()) * kept)));
        out.close();
        for (const QStringList& files : {QStringList{cut}, QStringList{whole, cut}}) {
            TrackPreparer preparer;
            const Outcome outcome = prepare(preparer, files);
            EXPECT_FALSE(outcome.cached) << kept;
            EXPECT_EQ(outcome.failedTrack, files.indexOf(cut)) << kept;
            EXPECT_EQ(outcome.failure.toStdString(), damaged.toStdString()) << kept;
        }
    }
}

// Among many tracks each gets few parts, and a WAV of CD audio is then copied into the cache
// rather than decoded: the cache must hold exactly its samples, not a chunk that follows
// them, and a WAV cut short must still be refused as a decode refuses it.
TEST_F(PartDecoding, aWavOfCdAudioAmongManyTracksIsCachedAsItsSamples) {
    const QString whole = dir.filePath(QStringLiteral("44100-2-16-3s.wav"));
    ASSERT_TRUE(makeTone(whole, 3.0, 44100, QStringLiteral("-c:a pcm_s16le -bitexact")));
    const QByteArray bytes = readFile(whole);
    const QByteArray reference = referenceAudio(whole);
    ASSERT_EQ(reference.size(), 3 * 44100 * 4);
    const auto write = [this](const QString& name, const QByteArray& content) {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return out.fileName();
    };
    QStringList files;
    for (int i = 0; i < 15; ++i)
        files.append(write(QStringLiteral("track-%1.wav").arg(i), bytes));
    files.append(write(QStringLiteral("trailing-chunk.wav"),
                       bytes + QByteArray("LIST\x08\0\0\0INFOabcd", 16)));
    {
        TrackPreparer preparer;
        const Outcome outcome = prepare(preparer, files);
        ASSERT_TRUE(outcome.cached) << outcome.failure.toStdString();
        for (int i = 0; i < files.size(); ++i) {
            EXPECT_EQ(preparer.frames()[static_cast<std::size_t>(i)], 3 * 44100) << i;
            EXPECT_TRUE(readFile(preparer.cacheFile(i)) == reference) << i;
        }
    }
    files.back() = write(QStringLiteral("cut.wav"), bytes.left(bytes.size() / 2));
    TrackPreparer preparer;
    const Outcome outcome = prepare(preparer, files);
    EXPECT_FALSE(outcome.cached);
    EXPECT_EQ(outcome.failedTrack, 15);
    EXPECT_EQ(outcome.failure.toStdString(),
              "Het bestand is beschadigd: niet alles kon gelezen worden.");
}

// Runs with the user's cache folder pointed at a folder of the test's own.
class CacheFolders : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(sources.isValid());
        oldTemp = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", temp.path().toUtf8());
    }
    void TearDown() override {
        holder.stop();
        if (oldTemp.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", oldTemp);
    }
    // A cache folder as a run leaves it, with a lock file or without one.
    QString makeCache(const QString& name, bool lock) {
        const QString folder = QDir(cacheRoot()).filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile audio(QDir(folder).filePath(QStringLiteral("track01.cdda")));
        EXPECT_TRUE(audio.open(QIODevice::WriteOnly));
        audio.write(QByteArray(4096, 'a'));
        if (lock) {
            QFile lockFile(QDir(folder).filePath(QStringLiteral("lock")));
            EXPECT_TRUE(lockFile.open(QIODevice::WriteOnly));
        }
        return folder;
    }
    // Another program holds the lock of `folder` until the test ends; answers its process id.
    qint64 holdLock(const QString& folder) {
        const QString lock = QDir(folder).filePath(QStringLiteral("lock"));
        EXPECT_TRUE(holder.start(QStringLiteral("flock"),
                                 {lock, QStringLiteral("sleep"), QStringLiteral("60")}));
        QElapsedTimer clock;
        clock.start();
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY);
        while (::flock(fd, LOCK_EX | LOCK_NB) == 0 && clock.elapsed() < 10000) {
            ::flock(fd, LOCK_UN);
            QThread::msleep(5);
        }
        ::close(fd);
        return holder.processId();
    }
    // The names in the cache folder, sorted, as one text.
    std::string entries() const {
        QStringList names =
            QDir(cacheRoot())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    }

    // The program's cache folder under the test's own cache home.
    QString cacheRoot() const { return temp.filePath(QStringLiteral("zendarc")); }
    QTemporaryDir temp;
    QTemporaryDir sources;
    QByteArray oldTemp;
    support::BackgroundProgram holder;
};

// The id of a process that has ended.
qint64 endedProcess() {
    return support::runShell(QStringLiteral("echo $$")).output.trimmed().toLongLong();
}

enum class Start { Write, Writer };

void PrintTo(Start start, std::ostream* out) {
    *out << (start == Start::Write ? "a write" : "the writer's creation");
}

class StaleCaches : public CacheFolders, public testing::WithParamInterface<Start> {};

TEST_P(StaleCaches, areRemovedWhileTheCachesOfRunningProgramsStay) {
    const qint64 ended = endedProcess();
    ASSERT_GT(ended, 0);
    const QString crashed = QStringLiteral("zendarc-cd-%1-AbC123").arg(ended);
    makeCache(crashed, true);
    const QString crashedBeforeItsLock = QStringLiteral("zendarc-cd-%1-DeF456").arg(ended);
    makeCache(crashedBeforeItsLock, false);
    const QString held = QStringLiteral("zendarc-cd-%1-GhI789").arg(ended);
    const qint64 holderPid = holdLock(makeCache(held, true));
    // A running program between making its folder and locking it.
    const QString beingMade = QStringLiteral("zendarc-cd-%1-JkL012").arg(holderPid);
    makeCache(beingMade, false);
    // Caches of the older naming have no lock: only a day without change marks them stale.
    const QString oldIdle = QStringLiteral("zendarc-cd-MnO345");
    ASSERT_TRUE(run(QStringLiteral("touch -d '2 days ago' '%1/track01.cdda' '%1'")
                        .arg(makeCache(oldIdle, false))));
    const QString oldRecent = QStringLiteral("zendarc-cd-PqR678");
    makeCache(oldRecent, false);
    // A link of that name leads elsewhere: neither it nor what it points at is touched.
    const QString elsewhere = makeCache(QStringLiteral("elsewhere"), false);
    const QString link = QStringLiteral("zendarc-cd-%1-StU901").arg(ended);
    ASSERT_TRUE(QFile::link(elsewhere, QDir(cacheRoot()).filePath(link)));
    const QString unrelated = QStringLiteral("zendarc-cd-notes");
    makeCache(unrelated, false);

    std::unique_ptr<TrackPreparer> preparer;
    if (GetParam() == Start::Write) {
        const QString wav = sources.filePath(QStringLiteral("44100-2-16.wav"));
        ASSERT_TRUE(makeTone(wav, 1.0, 44100, QStringLiteral("-c:a pcm_s16le")));
        preparer = std::make_unique<TrackPreparer>();
        ASSERT_TRUE(prepare(*preparer, {wav}).cached);
    } else {
        ASSERT_TRUE(createCdWriter(QString(), QString()));
    }

    QStringList expected = {held, beingMade, oldRecent, QStringLiteral("elsewhere"),
                            link, unrelated};
    QString own;
    if (preparer) {
        // The write's own cache lies beside them, named by its process and locked.
        const QStringList mine =
            QDir(cacheRoot()).entryList({QStringLiteral("zendarc-cd-%1-*").arg(::getpid())});
        ASSERT_EQ(mine.size(), 1);
        own = mine[0];
        EXPECT_EQ(preparer->cacheFile(0),
                  QDir(cacheRoot()).filePath(own + QStringLiteral("/track01.cdda")));
        EXPECT_TRUE(QFile::exists(QDir(cacheRoot()).filePath(own + QStringLiteral("/lock"))));
        expected.append(own);
    }
    expected.sort();
    EXPECT_EQ(entries(), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath(QStringLiteral("track01.cdda"))));
    if (preparer) {
        preparer->cancel();
        expected.removeOne(own);
        EXPECT_EQ(entries(), expected.join(QLatin1Char(' ')).toStdString())
            << "the write's cache outlived it";
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, StaleCaches, testing::Values(Start::Write, Start::Writer),
                         [](const testing::TestParamInfo<Start>& row) {
                             return row.param == Start::Write ? "write" : "writer";
                         });

// A cache home that cannot take the cache: the write fails with the cache's code and
// a message that names the folder.
TEST_F(CacheFolders, aCacheThatCannotBeMadeFailsTheWriteNamingItsFolder) {
    const QString notAFolder = temp.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_CACHE_HOME", notAFolder.toUtf8());
    const QString wav = sources.filePath(QStringLiteral("44100-2-16.wav"));
    ASSERT_TRUE(makeTone(wav, 1.0, 44100, QStringLiteral("-c:a pcm_s16le")));
    QDir().mkpath(sources.filePath(QStringLiteral("drive")));
    VirtualRecorder recorder(oneDrive(sources.filePath(QStringLiteral("drive"))));
    Recorder events(recorder);
    recorder.ScanDrives();
    ASSERT_TRUE(recorder.insertDisc(VirtualDisc::blankCdR()));
    recorder.AddTrack(wav);
    recorder.StartWrite();
    ASSERT_TRUE(waitIdle(recorder));
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, burnerror::CacheFile);
    EXPECT_TRUE(events.errors[0].second.contains(notAFolder))
        << events.errors[0].second.toStdString();
    EXPECT_FALSE(events.sawSuccess());
}

} // namespace
