// zendarc-cli find as a script meets it: the built program, a copy with its own zendarc.ini,
// on a small generated archive in which a spot was aired as made and changed in each way
// broadcasting changes it. Each hit's clock time is checked against where the spot was put.
#include "fingerprint/LandmarkMatcher.h"
#include "support/BroadcastSet.h"
#include "support/BroadcastSynth.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 3, 4);

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

class FindCommand : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZENDARC_CLI_PROGRAM), program()));
        ASSERT_TRUE(QDir(rig_.path()).mkpath(QStringLiteral("opnames")));
        settings(recordings());
    }

    QString path(const QString& name) const { return rig_.filePath(name); }
    QString program() const { return path(QStringLiteral("zendarc-cli")); }
    QString recordings() const { return path(QStringLiteral("opnames")); }
    void settings(const QString& folder) const {
        QFile ini(path(QStringLiteral("zendarc.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Files]\nRecPath=%1\n[Station]\nName=Radio Zuid\n")
                      .arg(folder)
                      .toUtf8());
    }

    Finished run(const QStringList& arguments, const QString& executable = {}) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Amsterdam"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(rig_.path());
        process.start(executable.isEmpty() ? program() : executable, arguments);
        Finished result;
        if (!process.waitForFinished(120'000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir rig_;
};

QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result << QString::fromUtf8(word);
    return result;
}

// Every airing, changed or not, comes out once, the spot's start at the clock time where it
// was put (within 50 ms), as long as what aired of it, in its recording; the JSON says what was
// searched; the text output gives the same hits; --evidence leaves a proof that sha256sum -c
// accepts.
TEST_F(FindCommand, GivesEachAiringAtTheClockTimeItWasPut) {
    const auto set =
        synth::BroadcastSet::make(recordings(), path(QStringLiteral("spot.wav")), rig_.path(), Day);
    ASSERT_TRUE(set);
    const Finished json = run(words({"find", "spot.wav", "--from", "04-03-2026", "--to",
                                     "2026-03-04", "--json", "--evidence", "bewijs"}));
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(report.value(QStringLiteral("recordings_searched")).toInt(), 3);
    EXPECT_EQ(report.value(QStringLiteral("from")).toString(), QStringLiteral("2026-03-04"));
    const QJsonArray hits = report.value(QStringLiteral("hits")).toArray();
    ASSERT_EQ(hits.size(), qsizetype(set->airings.size()));
    const QTimeZone amsterdam(QByteArrayLiteral("Europe/Amsterdam"));
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const synth::Airing& airing = set->airings[std::size_t(i)];
        SCOPED_TRACE(synth::changeName(airing.change));
        const QJsonObject hit = hits.at(i).toObject();
        const auto instant = [&](const char* key) {
            return QDateTime::fromString(hit.value(QString::fromLatin1(key)).toString(),
                                         Qt::ISODateWithMs);
        };
        const QDateTime start = instant("start");
        const QDateTime clipStart = instant("clip_start");
        ASSERT_TRUE(start.isValid() && clipStart.isValid());
        const QDateTime put = QDateTime(Day, QTime(airing.fileName.mid(8, 2).toInt(), 0), amsterdam)
                                  .addMSecs(qint64(airing.offsetSeconds * 1000.0));
        EXPECT_LE(std::abs(clipStart.msecsTo(put)), 50)
            << clipStart.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(hit.value(QStringLiteral("file")).toString(), airing.fileName);
        // What aired of the spot: all of it, or its middle 70 % (within half a second).
        const double length = hit.value(QStringLiteral("length_seconds")).toDouble();
        if (airing.change == synth::Change::Middle70Percent) {
            EXPECT_NEAR(double(put.msecsTo(start)) / 1000, 0.15 * set->clipSeconds, 0.5);
            EXPECT_NEAR(length, 0.7 * set->clipSeconds, 0.5);
        } else {
            EXPECT_EQ(start, clipStart);
            EXPECT_NEAR(length, set->clipSeconds, 0.001);
        }
    }
    EXPECT_EQ(
        run({QStringLiteral("-c"), QStringLiteral("bewijs.sha256")}, QStringLiteral("sha256sum"))
            .exitCode,
        0);

    // The second search uses the index the first one filled, and prints a line per hit.
    const Finished text =
        run(words({"find", "spot.wav", "--from", "04-03-2026", "--to", "04-03-2026"}));
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), hits.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(
            QStringLiteral("04-03-2026 ") +
            QDateTime::fromString(hits.at(i).toObject().value(QStringLiteral("start")).toString(),
                                  Qt::ISODateWithMs)
                .toTimeZone(amsterdam)
                .toString(QStringLiteral("HH:mm:ss.zzz"))))
            << lines[i].toStdString();
}

// Each way a search can end has its exit code, and its message says what to do.
TEST_F(FindCommand, EachOutcomeHasItsExitCode) {
    ASSERT_TRUE(synth::writeWav(path(QStringLiteral("spot.wav")), synth::spot(3, 8, 22050), 22050));
    ASSERT_TRUE(synth::writeWav(path(QStringLiteral("opnames/0403202610.wav")),
                                synth::programme(40, 30, 22050), 22050));
    QFile text(path(QStringLiteral("geen-geluid.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("dit is tekst, geen geluid\n");
    text.close();
    const struct {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* message; // part of the error stream
    } rows[] = {
        {"not aired", words({"find", "spot.wav", "--from", "04-03-2026", "--to", "04-03-2026"}), 8,
         "0 keer gevonden in 1 doorzochte opnames"},
        {"no recording that day",
         words({"find", "spot.wav", "--from", "05-03-2026", "--to", "06-03-2026"}), 8,
         "0 keer gevonden in 0 doorzochte opnames"},
        {"no days", words({"find", "spot.wav", "--from", "04-03-2026"}), 2, "Gebruik:"},
        {"score not a number",
         words({"find", "spot.wav", "--from", "04-03-2026", "--to", "04-03-2026", "--min-score",
                "veel"}),
         2, "--min-score"},
        {"unknown option",
         words({"find", "spot.wav", "--from", "04-03-2026", "--to", "04-03-2026", "--snel"}), 2,
         "--snel"},
        {"no such date", words({"find", "spot.wav", "--from", "31-02-2026", "--to", "04-03-2026"}),
         3, "31-02-2026"},
        {"backwards", words({"find", "spot.wav", "--from", "05-03-2026", "--to", "04-03-2026"}), 3,
         "ligt na"},
        {"clip no audio",
         words({"find", "geen-geluid.wav", "--from", "04-03-2026", "--to", "04-03-2026"}), 4, ""},
        {"clip missing", words({"find", "weg.wav", "--from", "04-03-2026", "--to", "04-03-2026"}),
         4, "weg.wav"},
        {"proof unwritable",
         words({"find", "spot.wav", "--from", "04-03-2026", "--to", "04-03-2026", "--evidence",
                "geen/map/bewijs"}),
         5, "geen/map/bewijs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Finished finished = run(row.arguments);
        EXPECT_EQ(finished.exitCode, row.exitCode) << finished.err.toStdString();
        EXPECT_TRUE(finished.err.contains(QString::fromUtf8(row.message)))
            << finished.err.toStdString();
    }
    EXPECT_TRUE(
        run(words({"--help"}))
            .out.contains(QStringLiteral("(standaard %1)").arg(fingerprint::DefaultMinimumScore)));
    settings(path(QStringLiteral("elders")));
    EXPECT_EQ(
        run(words({"find", "spot.wav", "--from", "04-03-2026", "--to", "04-03-2026"})).exitCode, 6);
}

} // namespace
