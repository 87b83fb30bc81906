// The search by sound that both front ends run, on a small archive in which a spot was aired
// as it was made and after each change broadcasting makes: every airing found where it
// starts, nothing else; the index's fingerprints used, made for a recording that lacks one
// and made again for one that changed; what cannot be searched named; and the proof of
// broadcast checked against the files by sha256sum and ffprobe.
#include "operations/FindClip.h"

#include "clip/DecoderDurationSource.h"
#include "clip/ProgramVersion.h"
#include "index/IndexStore.h"
#include "index/IndexUpdater.h"
#include "operations/FindClipJob.h"
#include "operations/FindEvidence.h"
#include "operations/WorkQueue.h"
#include "support/AudioFixtures.h"
#include "support/BroadcastSet.h"
#include "support/BroadcastSynth.h"
#include "timeline/ClockText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using operations::FindClip;
using operations::FindRequest;
using operations::FindSummary;
using operations::FoundClip;
using operations::JobControl;
using zendarc::FailureKind;

namespace {

const QDate Day(2026, 3, 4);

const timeline::LocalClock& clock() {
    static const timeline::LocalClock amsterdam(QTimeZone(QByteArrayLiteral("Europe/Amsterdam")));
    return amsterdam;
}

QString run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput())
                                   : QStringLiteral("<failed>");
}

QString sha256sumOf(const QString& path) {
    return run(QStringLiteral("sha256sum"), {path}).section(u' ', 0, 0);
}

double ffprobeSeconds(const QString& path) {
    return run(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                path})
        .trimmed()
        .toDouble();
}

// The archive is made once: a few minutes of MP3 and the spot, for every test of the file.
class FindClipTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        archive_ = new QTemporaryDir;
        QDir(archive_->path()).mkpath(QStringLiteral("opnames"));
        set_ = new std::optional<synth::BroadcastSet>(synth::BroadcastSet::make(
            folder(), QDir(archive_->path()).filePath(QStringLiteral("spot.wav")), archive_->path(),
            Day));
    }
    static void TearDownTestSuite() {
        delete set_;
        delete archive_;
    }
    void SetUp() override { ASSERT_TRUE(*set_) << "ffmpeg could not make the archive"; }

    static QString folder() { return QDir(archive_->path()).filePath(QStringLiteral("opnames")); }
    static const synth::BroadcastSet& set() { return **set_; }

    FindRequest request(const QString& recordings) const {
        FindRequest request;
        request.recordingsFolder = recordings;
        request.indexCacheFolder = cache_.path();
        request.clip = operations::ClipSource::ofFile(set().clip);
        request.firstDay = Day;
        request.lastDay = Day;
        return request;
    }

    zendarc::Result<FindSummary> find(const FindRequest& request,
                                      std::vector<FoundClip>* reported = nullptr) {
        JobControl control;
        return FindClip(durations_, clock())
            .run(
                request,
                [&](const FoundClip& hit) {
                    if (reported)
                        reported->push_back(hit);
                },
                control);
    }

    // The stretch of the spot that an airing holds, in seconds of the spot.
    static std::pair<double, double> airedPart(const synth::Airing& airing) {
        const double cut = airing.change == synth::Change::Middle70Percent ? 0.15 : 0.0;
        return {cut * set().clipSeconds, (1 - cut) * set().clipSeconds};
    }

    static timeline::Instant expectedStart(const synth::Airing& airing) {
        const int hour = airing.fileName.mid(8, 2).toInt();
        return clock().hourStart(Day, hour) +
               static_cast<timeline::Duration>(airing.offsetSeconds * 1e9);
    }

    clip::DecoderDurationSource durations_;
    QTemporaryDir cache_;
    static QTemporaryDir* archive_;
    static std::optional<synth::BroadcastSet>* set_;
};

QTemporaryDir* FindClipTest::archive_ = nullptr;
std::optional<synth::BroadcastSet>* FindClipTest::set_ = nullptr;

// Each airing of the spot, changed or not, is one hit: in its recording, the spot's start
// within 50 ms of where it was put, the hit as long as what aired of it (the whole spot to
// the millisecond, the middle 70 % within half a second), above the default score; the
// hour without it gives nothing. The hits reported while the search ran are those of the
// summary.
TEST_F(FindClipTest, FindsEveryAiringWhereItStarts) {
    std::vector<FoundClip> reported;
    const auto summary = find(request(folder()), &reported);
    ASSERT_TRUE(summary) << summary.message();
    EXPECT_EQ(summary->recordingsSearched, 3);
    EXPECT_TRUE(summary->notSearched.empty());
    EXPECT_NEAR(double(summary->clipLength) / 1e9, set().clipSeconds, 0.001);
    ASSERT_EQ(summary->hits.size(), set().airings.size());
    for (std::size_t i = 0; i < set().airings.size(); ++i) {
        const synth::Airing& airing = set().airings[i];
        const FoundClip& hit = summary->hits[i];
        SCOPED_TRACE(synth::changeName(airing.change));
        EXPECT_EQ(hit.fileName, airing.fileName);
        EXPECT_NEAR(double(hit.clipStart - expectedStart(airing)) / 1e6, 0.0, 50.0);
        const auto [from, to] = airedPart(airing);
        if (from == 0) {
            EXPECT_EQ(hit.start, hit.clipStart);
            EXPECT_EQ(hit.length, summary->clipLength);
        }
        EXPECT_NEAR(double(hit.start - hit.clipStart) / 1e9, from, 0.5);
        EXPECT_NEAR(double(hit.length) / 1e9, to - from, 0.5);
        EXPECT_NEAR(double(hit.offset) / 1e9, airing.offsetSeconds + from, 0.5);
        EXPECT_EQ(hit.date, Day);
        EXPECT_GE(hit.score, operations::DefaultMinimumScore);
    }
    ASSERT_EQ(reported.size(), summary->hits.size());
    for (const FoundClip& hit : reported)
        EXPECT_TRUE(std::any_of(summary->hits.begin(), summary->hits.end(),
                                [&](const FoundClip& h) { return h.start == hit.start; }));
}

// The first search reads the recordings the index has not read and keeps their
// fingerprints; a recording rewritten after that (the spot now 30 s later) is read again,
// so the hit is where the spot is now, not where it was.
TEST_F(FindClipTest, ARecordingChangedAfterIndexingIsFingerprintedAgain) {
    QTemporaryDir copy;
    const QString recordings = copy.filePath(QStringLiteral("opnames"));
    ASSERT_TRUE(QDir().mkpath(recordings));
    const QString name = set().recordings.front();
    ASSERT_TRUE(QFile::copy(QDir(folder()).filePath(name), QDir(recordings).filePath(name)));
    FindRequest asked = request(recordings);
    const auto first = find(asked);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->hits.empty());
    IndexStore store(cache_.path(), recordings);
    ASSERT_TRUE(store.open());
    const QString path = QDir(recordings).filePath(name);
    EXPECT_TRUE(store.fingerprint(name, stampOf(path)));

    const std::vector<float> spot = synth::spot(12, set().clipSeconds, 44100);
    ASSERT_TRUE(synth::BroadcastSet::makeRecording(path, copy.path(), 150, 300,
                                                   {{synth::Aired{spot, 0}, 61.7}}));
    const auto second = find(asked);
    ASSERT_TRUE(second) << second.message();
    ASSERT_EQ(second->hits.size(), 1u);
    EXPECT_NEAR(double(second->hits[0].offset) / 1e9, 61.7, 0.050);
    EXPECT_TRUE(store.fingerprint(name, stampOf(path)));
}

// An airing of only a part of the spot, cut short or joined late, is one hit as long as what aired,
// within half a second, and the spot's start lies where the part aired puts it.
TEST_F(FindClipTest, AHitIsAsLongAsThePartOfTheClipThatAired) {
    const double seconds = set().clipSeconds;
    const std::vector<float> spot = synth::spot(12, seconds, 44100);
    const auto part = [&](double from, double to) {
        return synth::Aired{std::vector<float>(spot.begin() + std::ptrdiff_t(from * 44100),
                                               spot.begin() + std::ptrdiff_t(to * 44100)),
                            from};
    };
    struct Case {
        const char* name;
        double from; // the part of the spot aired, in seconds of it
        double to;
        double at; // where the spot's start lies in the recording
    };
    for (const Case& c :
         {Case{"cut short", 0, 7.0, 31.3}, Case{"joined late", 4.5, seconds, 52.9}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir copy;
        const QString recordings = copy.filePath(QStringLiteral("opnames"));
        ASSERT_TRUE(QDir().mkpath(recordings));
        ASSERT_TRUE(synth::BroadcastSet::makeRecording(
            QDir(recordings).filePath(QStringLiteral("0403202610.mp3")), copy.path(), 90, 7,
            {{part(c.from, c.to), c.at}}));
        const auto summary = find(request(recordings));
        ASSERT_TRUE(summary) << summary.message();
        ASSERT_EQ(summary->hits.size(), 1u);
        const FoundClip& hit = summary->hits[0];
        EXPECT_NEAR(double(hit.length) / 1e9, c.to - c.from, 0.5);
        EXPECT_NEAR(double(hit.start - hit.clipStart) / 1e9, c.from, 0.5);
        EXPECT_NEAR(double(hit.clipStart - clock().hourStart(Day, 10)) / 1e9, c.at, 0.050);
        EXPECT_EQ(hit.fileName, QStringLiteral("0403202610.mp3"));
    }
}

// A file with a recording's name that is no audio is named as not searched, with why; the
// others are searched as ever.
TEST_F(FindClipTest, NamesARecordingThatCannotBeRead) {
    QTemporaryDir copy;
    const QString recordings = copy.filePath(QStringLiteral("opnames"));
    ASSERT_TRUE(QDir().mkpath(recordings));
    const QString name = set().recordings.front();
    ASSERT_TRUE(QFile::copy(QDir(folder()).filePath(name), QDir(recordings).filePath(name)));
    QFile broken(QDir(recordings).filePath(QStringLiteral("0403202614.mp3")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(50000, '\x17'));
    broken.close();
    const auto summary = find(request(recordings));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->recordingsSearched, 1);
    ASSERT_EQ(summary->notSearched.size(), 1u);
    EXPECT_EQ(summary->notSearched[0].fileName, QStringLiteral("0403202614.mp3"));
    EXPECT_FALSE(summary->notSearched[0].reason.isEmpty());
    EXPECT_FALSE(summary->hits.empty());
}

// A stretch of the archive's clock as the clip (the window's selection): the unchanged
// airing is found as itself, with the highest score, and so are the others.
TEST_F(FindClipTest, FindsAStretchOfTheClockAsTheClip) {
    const synth::Airing& original = set().airings.front();
    FindRequest asked = request(folder());
    const timeline::Instant from = expectedStart(original);
    asked.clip = operations::ClipSource::ofClock(
        from, from + static_cast<timeline::Duration>(set().clipSeconds * 1e9));
    const auto summary = find(asked);
    ASSERT_TRUE(summary) << summary.message();
    ASSERT_EQ(summary->hits.size(), set().airings.size());
    EXPECT_NEAR(double(summary->hits[0].start - from) / 1e6, 0.0, 50.0);
    for (const FoundClip& hit : summary->hits)
        EXPECT_LE(hit.score, summary->hits[0].score);
    EXPECT_EQ(summary->clipSha256.size(), 64);
}

TEST_F(FindClipTest, RefusesWhatItCannotSearchFor) {
    FindRequest backwards = request(folder());
    backwards.firstDay = Day.addDays(1);
    EXPECT_EQ(find(backwards).failure().kind, FailureKind::BadRequest);

    QTemporaryDir work;
    const QString silence = work.filePath(QStringLiteral("stil.wav"));
    ASSERT_TRUE(synth::writeWav(silence, std::vector<float>(44100 * 5, 0.0f), 44100));
    FindRequest silent = request(folder());
    silent.clip = operations::ClipSource::ofFile(silence);
    EXPECT_EQ(find(silent).failure().kind, FailureKind::NoAudio);

    FindRequest noFile = request(folder());
    noFile.clip = operations::ClipSource::ofFile(work.filePath(QStringLiteral("weg.wav")));
    EXPECT_EQ(find(noFile).failure().kind, FailureKind::NoAudio);

    JobControl control;
    control.cancel();
    EXPECT_EQ(FindClip(durations_, clock()).run(request(folder()), nullptr, control).failure().kind,
              FailureKind::Cancelled);
}

// The job of the window: hits come as signals, the summary after finished().
TEST_F(FindClipTest, TheJobSendsEachHitAsItIsFound) {
    operations::WorkQueue queue;
    operations::FindClipJob job(durations_, clock(), request(folder()));
    std::vector<FoundClip> signalled;
    QObject::connect(&job, &operations::FindClipJob::hitFound, &job,
                     [&](const FoundClip& hit) { signalled.push_back(hit); });
    bool done = false;
    QObject::connect(&job, &operations::Job::finished, &job, [&] { done = true; });
    job.start(queue);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QCoreApplication::processEvents();
    ASSERT_TRUE(job.result() && *job.result());
    EXPECT_EQ(signalled.size(), (*job.result())->hits.size());
}

// Every statement of the proof of broadcast against an independent reading: the clip's
// SHA-256 and each recording's by sha256sum, the clip's length by ffprobe, each hit's clock
// range by where the spot was put, the days and the threshold asked, the program's version;
// the checksum file passes sha256sum -c, and the CSV lists the hits.
TEST_F(FindClipTest, TheProofOfBroadcastStatesWhatTheFilesShow) {
    const FindRequest asked = request(folder());
    const auto summary = find(asked);
    ASSERT_TRUE(summary);
    QTemporaryDir out;
    const QString prefix = out.filePath(QStringLiteral("bewijs"));
    const operations::EvidenceFacts facts{QStringLiteral("Radio Test"), QStringLiteral("tester"),
                                          QStringLiteral("studio"), clip::programVersion(),
                                          QDateTime(Day.addDays(1), QTime(9, 0), QTimeZone::utc())};
    const auto written = operations::writeFindEvidence(prefix, asked, *summary, facts, clock());
    ASSERT_TRUE(written) << written.message();

    QFile textFile(written->text);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(textFile.readAll());
    const auto value = [&](const QString& field) {
        const QRegularExpression line(u'^' + QRegularExpression::escape(field) +
                                          QStringLiteral(": (.*)$"),
                                      QRegularExpression::MultilineOption);
        return line.match(text).captured(1);
    };
    EXPECT_EQ(value(QStringLiteral("Zender")), QStringLiteral("Radio Test"));
    EXPECT_EQ(value(QStringLiteral("Fragment SHA-256")), sha256sumOf(set().clip));
    const QString length = value(QStringLiteral("Fragment lengte"));
    EXPECT_NEAR(QString(length).remove(QStringLiteral(" s")).replace(u',', u'.').toDouble(),
                ffprobeSeconds(set().clip), 0.001)
        << length.toStdString();
    EXPECT_EQ(value(QStringLiteral("Gezocht van")), QStringLiteral("04-03-2026"));
    EXPECT_EQ(value(QStringLiteral("Gezocht tot en met")), QStringLiteral("04-03-2026"));
    EXPECT_EQ(value(QStringLiteral("Minimale score")),
              QString::number(operations::DefaultMinimumScore));
    EXPECT_EQ(value(QStringLiteral("Gevonden")),
              QStringLiteral("%1 keer").arg(set().airings.size()));
    EXPECT_EQ(value(QStringLiteral("Programma")),
              QStringLiteral("Zendarc ") + QStringLiteral(ZENDARC_TEST_VERSION));
    const QRegularExpression range(QStringLiteral(
        R"(^(\d\d-\d\d-\d{4}) (\d\d:\d\d:\d\d\.\d{3}) \(UTC([+-]\d\d:\d\d)\) tot (\d\d-\d\d-\d{4}) (\d\d:\d\d:\d\d\.\d{3}) \(UTC([+-]\d\d:\d\d)\)$)"));
    for (std::size_t i = 0; i < set().airings.size(); ++i) {
        const synth::Airing& airing = set().airings[i];
        const QString name = QStringLiteral("Uitzending %1").arg(i + 1);
        SCOPED_TRACE(name.toStdString());
        const auto parts = range.match(value(name));
        ASSERT_TRUE(parts.hasMatch()) << value(name).toStdString();
        const auto instant = [&](int date, int time, int offset) {
            return QDateTime::fromString(parts.captured(date) + u' ' + parts.captured(time) +
                                             parts.captured(offset),
                                         QStringLiteral("dd-MM-yyyy HH:mm:ss.zzzt"));
        };
        const QDateTime start = instant(1, 2, 3);
        const QDateTime end = instant(4, 5, 6);
        ASSERT_TRUE(start.isValid() && end.isValid());
        const QDateTime expected = QDateTime(Day, QTime(airing.fileName.mid(8, 2).toInt(), 0),
                                             QTimeZone("Europe/Amsterdam"))
                                       .addMSecs(qint64(airing.offsetSeconds * 1000));
        // The range is what aired of the spot: all of it from where it was put, or the
        // middle 70 % from within half a second of where that part began.
        const auto [from, to] = airedPart(airing);
        if (from == 0) {
            EXPECT_LE(std::abs(start.msecsTo(expected)), 50);
            EXPECT_NEAR(double(start.msecsTo(end)) / 1000, ffprobeSeconds(set().clip), 0.002);
        }
        EXPECT_NEAR(double(expected.msecsTo(start)) / 1000, from, 0.5);
        EXPECT_NEAR(double(start.msecsTo(end)) / 1000, to - from, 0.5);
        const QRegularExpression partOfClip(QStringLiteral(R"(^(\d+,\d{3}) s tot (\d+,\d{3}) s$)"));
        const auto part = partOfClip.match(value(name + QStringLiteral(" deel van het fragment")));
        ASSERT_TRUE(part.hasMatch());
        const auto number = [](QString figure) { return figure.replace(u',', u'.').toDouble(); };
        EXPECT_NEAR(number(part.captured(1)), from, 0.5);
        EXPECT_NEAR(number(part.captured(2)) - number(part.captured(1)),
                    double(start.msecsTo(end)) / 1000, 0.001);
        EXPECT_EQ(value(name + QStringLiteral(" opname")), airing.fileName);
        EXPECT_EQ(value(name + QStringLiteral(" opname SHA-256")),
                  sha256sumOf(QDir(folder()).filePath(airing.fileName)));
    }
    EXPECT_EQ(run(QStringLiteral("sha256sum"),
                  {QStringLiteral("-c"), QStringLiteral("bewijs.sha256")}, out.path()),
              QStringLiteral("bewijs.txt: OK\nbewijs.csv: OK\n"));

    QFile csvFile(written->csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QStringList rows =
        QString::fromUtf8(csvFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), qsizetype(set().airings.size() + 1));
    EXPECT_EQ(rows[0], QStringLiteral("datum,begintijd,lengte,bestand,score"));
    for (std::size_t i = 0; i < set().airings.size(); ++i) {
        const QStringList fields = rows[qsizetype(i + 1)].split(u',');
        ASSERT_EQ(fields.size(), 5);
        EXPECT_EQ(fields[0], QStringLiteral("04-03-2026"));
        EXPECT_EQ(fields[1], timeline::timeText(summary->hits[i].start, clock()) +
                                 timeline::offsetText(summary->hits[i].start, clock()));
        EXPECT_EQ(fields[3], set().airings[i].fileName);
        EXPECT_EQ(fields[4].toInt(), summary->hits[i].score);
    }
}

} // namespace
