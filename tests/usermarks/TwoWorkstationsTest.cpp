// Two workstations on one marks folder, as two processes with settings files and users of
// their own: each sees the other's marks within its rescan period without any watcher, one
// killed outright while it writes a mark never leaves a half-written mark for the other to
// read, and two rewriting one mark at once leave one whole version at any time.
#include "usermarks/MarkFile.h"
#include "usermarks/MarkStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class Station {
public:
    Station(const QString& settings, const QString& user, int periodMs) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("USER"), user);
        environment.insert(QStringLiteral("LOGNAME"), user);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(ZENDARC_MARK_STATION), {settings, QString::number(periodMs)});
    }
    ~Station() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    void send(const QString& command) {
        process_.write((command + u'\n').toUtf8());
        process_.waitForBytesWritten(1000);
    }
    // Waits for a line that starts with text, unless one came already; false after the time
    // is up.
    bool waitFor(const QString& text, int milliseconds = 10000) {
        for (const QString& line : lines_)
            if (line.startsWith(text))
                return true;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                lines_ << line;
                if (line.startsWith(text))
                    return true;
            }
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(50);
        }
        return false;
    }
    const QStringList& lines() const { return lines_; }
    void killNow() {
        process_.kill(); // SIGKILL: no cleanup of any kind
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    QStringList lines_;
};

class TwoWorkstations : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("opnames")));
        // Each workstation has a settings file of its own; both name the shared folder.
        for (const char* name : {"a.ini", "b.ini"}) {
            QFile file(dir_.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[Files]\nRecPath=%1\n[Marks]\nFolder=%2\n")
                           .arg(dir_.filePath(QStringLiteral("opnames")), shared())
                           .toUtf8());
        }
    }
    QString settings(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QString shared() const { return dir_.filePath(QStringLiteral("gedeeld/markeringen")); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(TwoWorkstations, EachSeesTheOthersMarksWithinItsRescanPeriod) {
    Station anna(settings("a.ini"), QStringLiteral("anna"), 200);
    Station joop(settings("b.ini"), QStringLiteral("joop"), 200);
    ASSERT_TRUE(anna.waitFor(QStringLiteral("ready")));
    ASSERT_TRUE(joop.waitFor(QStringLiteral("ready")));
    anna.send(QStringLiteral("add Interview om 07:42"));
    ASSERT_TRUE(anna.waitFor(QStringLiteral("added"))) << anna.lines().join(u'\n').toStdString();
    joop.send(QStringLiteral("add Klacht om 08:15"));
    ASSERT_TRUE(joop.waitFor(QStringLiteral("added"))) << joop.lines().join(u'\n').toStdString();
    EXPECT_TRUE(joop.waitFor(QStringLiteral("seen Interview om 07:42 by anna")))
        << joop.lines().join(u'\n').toStdString();
    EXPECT_TRUE(anna.waitFor(QStringLiteral("seen Klacht om 08:15 by joop")))
        << anna.lines().join(u'\n').toStdString();
    for (const Station* station : {&anna, &joop})
        for (const QString& line : station->lines())
            EXPECT_FALSE(line.startsWith(QStringLiteral("problem"))) << line.toStdString();
}

TEST_F(TwoWorkstations, OneKilledWhileWritingNeverLeavesAHalfMark) {
    constexpr qsizetype NoteBytes = 2 * 1024 * 1024; // long enough to be killed in the middle
    usermarks::MarkStore::Options options;
    options.rescanPeriod = std::chrono::milliseconds(0);
    options.watch = false;
    usermarks::MarkStore reader(shared(), options);
    int killedWhileWriting = 0;
    qsizetype partsLeft = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Station writer(settings("a.ini"), QStringLiteral("anna"), 0);
        ASSERT_TRUE(writer.waitFor(QStringLiteral("ready")));
        writer.send(QStringLiteral("flood %1").arg(NoteBytes));
        ASSERT_TRUE(writer.waitFor(QStringLiteral("wrote")));
        // Read all along while it writes, then kill it at a moment of chance.
        QElapsedTimer timer;
        timer.start();
        const int runFor = QRandomGenerator::global()->bounded(20, 200);
        while (timer.elapsed() < runFor) {
            reader.rescan();
            ASSERT_TRUE(reader.problems().empty())
                << reader.problems().front().reason.toStdString();
        }
        writer.killNow();
        // A kill in the middle of a write leaves its hidden file behind.
        const qsizetype parts =
            QDir(shared())
                .entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden)
                .size();
        if (parts > partsLeft)
            ++killedWhileWriting;
        partsLeft = parts;
        reader.rescan();
        ASSERT_TRUE(reader.problems().empty()) << reader.problems().front().reason.toStdString();
        for (const usermarks::Mark& mark : reader.snapshot()->marks()) {
            ASSERT_EQ(mark.note.size(), NoteBytes);
            EXPECT_EQ(mark.note.count(mark.note.front()), NoteBytes) << "a torn note";
        }
    }
    // Otherwise the test would not have shown anything.
    EXPECT_GT(killedWhileWriting, 0);
    RecordProperty("killedWhileWriting", killedWhileWriting);
}

TEST_F(TwoWorkstations, TwoEditingOneMarkAtOnceLeaveOneWholeVersion) {
    constexpr qsizetype NoteBytes = 1024 * 1024;
    const QString id = usermarks::newMarkId();
    Station anna(settings("a.ini"), QStringLiteral("anna"), 0);
    Station joop(settings("b.ini"), QStringLiteral("joop"), 0);
    ASSERT_TRUE(anna.waitFor(QStringLiteral("ready")));
    ASSERT_TRUE(joop.waitFor(QStringLiteral("ready")));
    anna.send(QStringLiteral("flood %1 %2 a").arg(NoteBytes).arg(id));
    joop.send(QStringLiteral("flood %1 %2 x").arg(NoteBytes).arg(id));
    ASSERT_TRUE(anna.waitFor(QStringLiteral("wrote")));
    ASSERT_TRUE(joop.waitFor(QStringLiteral("wrote")));
    usermarks::MarkStore::Options options;
    options.rescanPeriod = std::chrono::milliseconds(0);
    options.watch = false;
    usermarks::MarkStore reader(shared(), options);
    QSet<QChar> versions;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500) {
        reader.rescan();
        ASSERT_TRUE(reader.problems().empty()) << reader.problems().front().reason.toStdString();
        ASSERT_EQ(reader.snapshot()->size(), 1u);
        const usermarks::Mark& mark = reader.snapshot()->marks().front();
        ASSERT_EQ(mark.note.size(), NoteBytes);
        ASSERT_EQ(mark.note.count(mark.note.front()), NoteBytes) << "two versions mixed";
        // Who wrote it goes with what was written.
        EXPECT_EQ(mark.author,
                  mark.note.front() < u'x' ? QStringLiteral("anna") : QStringLiteral("joop"));
        versions.insert(mark.note.front());
    }
    // Both were read at times: the last rename wins, and each one is whole.
    EXPECT_TRUE(versions.contains(u'a') || versions.contains(u'b'));
    EXPECT_TRUE(versions.contains(u'x') || versions.contains(u'y'));
}
