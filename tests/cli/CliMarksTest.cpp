// zendarc-cli's mark commands as a user or a script meets them: the program started as a
// process with a zendarc.ini beside it, marks made by two users and listed (text and JSON,
// a damaged mark file named and passed over), a compilation of marks written with its proof,
// and the exit codes of what is refused.
#include "clip/ClipFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliMarks : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZENDARC_CLI_PROGRAM), path("zendarc-cli")));
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("opnames")));
        fixtures_.writeWav(QStringLiteral("opnames/0403202608.wav"), 8000, 1, 20, 1);
        fixtures_.writeWav(QStringLiteral("opnames/040320260859.wav"), 8000, 1, 60, 2);
        fixtures_.writeWav(QStringLiteral("opnames/0403202609.wav"), 8000, 1, 30, 3);
        settings(QStringLiteral("[Files]\nRecPath=%1\n[Station]\nName=Radio Zuid\n")
                     .arg(path("opnames")));
    }

    QString path(const char* name) const { return fixtures_.path(QString::fromUtf8(name)); }
    void settings(const QString& text) {
        fixtures_.write(QStringLiteral("zendarc.ini"), text.toUtf8());
    }
    // The marks folder the program takes by default, under the rig's data folder.
    QString marksFolder() const {
        const QDir marks(path("data/zendarc/marks"));
        const QStringList folders = marks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1 ? marks.filePath(folders.front()) : QString();
    }

    Finished run(const QStringList& arguments, const QString& user = QStringLiteral("anna")) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Amsterdam"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        environment.insert(QStringLiteral("USER"), user);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(fixtures_.folder());
        process.start(path("zendarc-cli"), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // Adds a mark and gives its id.
    QString add(const QStringList& arguments, const QString& user = QStringLiteral("anna")) {
        const Finished added =
            run(QStringList{QStringLiteral("mark"), QStringLiteral("add")} + arguments, user);
        EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
        return added.out.trimmed();
    }

    ClipFixtures fixtures_;
};

} // namespace

TEST_F(CliMarks, MarksMadeByTwoUsersAreListedWithTheirNotes) {
    const QString interview =
        add({QStringLiteral("--at"), QStringLiteral("04-03-2026 08:59:50"), QStringLiteral("--to"),
             QStringLiteral("04-03-2026 09:00:10"), QStringLiteral("--note"),
             QStringLiteral("Interview burgemeester")});
    const QString jingle = add({QStringLiteral("--at"), QStringLiteral("2026-03-04 08:00:07"),
                                QStringLiteral("--note"), QStringLiteral("Jingle mislukt")},
                               QStringLiteral("joop"));
    add({QStringLiteral("--at"), QStringLiteral("05-03-2026 08:00"), QStringLiteral("--note"),
         QStringLiteral("Volgende dag")});
    // A damaged file beside them is named and passed over.
    ASSERT_FALSE(marksFolder().isEmpty());
    QFile damaged(marksFolder() +
                  QStringLiteral("/00000000-0000-4000-8000-000000000000.mark.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"format\": \"zendarc-mark\", \"versi");
    damaged.close();

    const Finished listed =
        run({QStringLiteral("marks"), QStringLiteral("--from"), QStringLiteral("04-03-2026"),
             QStringLiteral("--to"), QStringLiteral("04-03-2026")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << listed.out.toStdString();
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("04-03-2026 08:00:07.000+01:00  moment  joop  ") +
                            jingle + QStringLiteral("  Jingle mislukt")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("04-03-2026 08:59:50.000+01:00  tot 04-03-2026 "
                                                   "09:00:10.000+01:00 (00:00:20.000)  anna  ") +
                                    interview))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("2 markeringen"));
    EXPECT_TRUE(listed.err.contains(damaged.fileName())) << listed.err.toStdString();

    const Finished json = run({QStringLiteral("marks"), QStringLiteral("--from=04-03-2026"),
                               QStringLiteral("--to=05-03-2026"), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray marks = report.value(QStringLiteral("marks")).toArray();
    ASSERT_EQ(marks.size(), 3);
    const QJsonObject first = marks.at(1).toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), interview);
    EXPECT_EQ(first.value(QStringLiteral("from")).toString(),
              QStringLiteral("2026-03-04T08:59:50.000+01:00"));
    EXPECT_EQ(first.value(QStringLiteral("seconds")).toDouble(), 20.0);
    EXPECT_EQ(first.value(QStringLiteral("author")).toString(), QStringLiteral("anna"));
    EXPECT_TRUE(marks.at(0).toObject().value(QStringLiteral("moment")).toBool());
    EXPECT_EQ(report.value(QStringLiteral("problems")).toArray().size(), 1);
}

TEST_F(CliMarks, ACompilationOfMarksIsWrittenWithItsProof) {
    const QString interview = add({QStringLiteral("--at"), QStringLiteral("04-03-2026 08:59:58"),
                                   QStringLiteral("--to"), QStringLiteral("04-03-2026 09:00:02"),
                                   QStringLiteral("--note"), QStringLiteral("Interview")});
    const QString call = add({QStringLiteral("--at"), QStringLiteral("04-03-2026 08:00:01"),
                              QStringLiteral("--to"), QStringLiteral("04-03-2026 08:00:03"),
                              QStringLiteral("--note"), QStringLiteral("Klacht")});
    const Finished written =
        run({QStringLiteral("export"), QStringLiteral("--marks"), interview.left(8) + u',' + call,
             QStringLiteral("-o"), QStringLiteral("samen.wav"), QStringLiteral("--evidence"),
             QStringLiteral("--pause"), QStringLiteral("0,5")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // 2 s, half a second of pause, 4 s at 8000 Hz.
    EXPECT_EQ(ClipFixtures::read(path("samen.wav")).frames, 16000 + 4000 + 32000);
    QString checked;
    EXPECT_TRUE(ClipFixtures::run(QStringLiteral("sha256sum"),
                                  {QStringLiteral("-c"), QStringLiteral("samen.sha256")}, &checked,
                                  fixtures_.folder()))
        << checked.toStdString();
    QFile proof(path("samen.txt"));
    ASSERT_TRUE(proof.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(proof.readAll());
    EXPECT_TRUE(text.contains(u"Stuk 1 notitie: Klacht\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Stuk 2 notitie: Interview\n"));

    // An ordinary export's proof names the marks inside its stretch.
    ASSERT_EQ(run({QStringLiteral("export"), QStringLiteral("--from"),
                   QStringLiteral("04-03-2026 08:59:00"), QStringLiteral("--to"),
                   QStringLiteral("04-03-2026 09:00:30"), QStringLiteral("-o"),
                   QStringLiteral("stuk.wav"), QStringLiteral("--evidence")})
                  .exitCode,
              0);
    QFile stretchProof(path("stuk.txt"));
    ASSERT_TRUE(stretchProof.open(QIODevice::ReadOnly));
    const QString stretchText = QString::fromUtf8(stretchProof.readAll());
    EXPECT_TRUE(stretchText.contains(u"Markering 1 notitie: Interview\n"))
        << stretchText.toStdString();
    EXPECT_FALSE(stretchText.contains(u"Klacht"));
}

TEST_F(CliMarks, RefusalsHaveTheirExitCodes) {
    const QString moment = add({QStringLiteral("--at"), QStringLiteral("04-03-2026 08:00:01"),
                                QStringLiteral("--note"), QStringLiteral("Moment")});
    const struct {
        const char* situation;
        QStringList arguments;
        int exitCode;
        const char* says;
    } rows[] = {
        {"a day that does not exist",
         {QStringLiteral("marks"), QStringLiteral("--from"), QStringLiteral("31-02-2026"),
          QStringLiteral("--to"), QStringLiteral("04-03-2026")},
         3,
         "31-02-2026"},
        {"days the wrong way round",
         {QStringLiteral("marks"), QStringLiteral("--from"), QStringLiteral("05-03-2026"),
          QStringLiteral("--to"), QStringLiteral("04-03-2026")},
         3,
         "voor de eerste"},
        {"marks without days", {QStringLiteral("marks"), QStringLiteral("--json")}, 2, "Gebruik"},
        {"a mark without a note",
         {QStringLiteral("mark"), QStringLiteral("add"), QStringLiteral("--at"),
          QStringLiteral("04-03-2026 08:00")},
         2,
         "--note"},
        {"an end before the start",
         {QStringLiteral("mark"), QStringLiteral("add"), QStringLiteral("--at"),
          QStringLiteral("04-03-2026 08:00"), QStringLiteral("--to"),
          QStringLiteral("04-03-2026 07:00"), QStringLiteral("--note"), QStringLiteral("x")},
         3,
         "niet na het begin"},
        {"a moment in a compilation",
         {QStringLiteral("export"), QStringLiteral("--marks"), moment, QStringLiteral("-o"),
          QStringLiteral("x.wav")},
         3,
         "moment"},
        {"a mark that is not there",
         {QStringLiteral("export"), QStringLiteral("--marks"), QStringLiteral("abcdef12"),
          QStringLiteral("-o"), QStringLiteral("x.wav")},
         2,
         "abcdef12"},
        {"a pause too long",
         {QStringLiteral("export"), QStringLiteral("--marks"), moment, QStringLiteral("-o"),
          QStringLiteral("x.wav"), QStringLiteral("--pause"), QStringLiteral("6")},
         2,
         "0 tot 5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.situation);
        const Finished finished = run(row.arguments);
        EXPECT_EQ(finished.exitCode, row.exitCode) << finished.err.toStdString();
        EXPECT_TRUE(finished.err.contains(QString::fromUtf8(row.says)))
            << finished.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("x.wav")));

    // A marks folder in the recordings folder is refused before anything is written there.
    settings(QStringLiteral("[Files]\nRecPath=%1\n[Marks]\nFolder=%1/markeringen\n")
                 .arg(path("opnames")));
    const Finished refused =
        run({QStringLiteral("mark"), QStringLiteral("add"), QStringLiteral("--at"),
             QStringLiteral("04-03-2026 08:00"), QStringLiteral("--note"), QStringLiteral("x")});
    EXPECT_EQ(refused.exitCode, 5) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"[Marks] Folder"));
    EXPECT_FALSE(QFileInfo::exists(path("opnames/markeringen")));
}
