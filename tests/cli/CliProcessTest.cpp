// zendarc-cli as a user or a script meets it: the program started as a process with a
// zendarc.ini beside it, its standard output, its Dutch messages and its exit codes.
#include "clip/ClipFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds what one run of the program left behind. exitCode stays -1 with both texts empty when the
// process did not start or did not end in time, and run() sets it to -2 after a crash, so neither
// case can pass for a code the tests expect.
struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliProcess : public testing::Test {
protected:
    // Runs before the test body, and a failed ASSERT here keeps the body from running. The
    // recordings made here are the basis of the totals, gaps and exit codes in the tests below, so
    // changing a length or a name means recomputing those.
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZENDARC_CLI_PROGRAM), program()));
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("opnames")));
        // 08:00 for 20 s and right after it for 10 s; 08:59 for a minute; 09:00 for 30 s;
        // an unreadable file at 09:30.
        recording(QStringLiteral("0403202608.1.wav"), 20, 1);
        // A name with only an hour can carry a part number. The second part counts from where the
        // first one ends, so this one runs from 08:00:20 to 08:00:30 in the timeline.
        recording(QStringLiteral("0403202608.2.wav"), 10, 2);
        recording(QStringLiteral("040320260859.wav"), 60, 3);
        recording(QStringLiteral("0403202609.wav"), 30, 4);
        // Text under an audio extension: the file takes part in the listing by its name but cannot
        // be opened. The timeline reports it as unreadable, and the hours command counts its hour
        // as having a gap.
        fixtures_.write(QStringLiteral("opnames/040320260930.mp3"), "geen geluid");
        // RecPath is the full path of the opnames folder. The station name comes back in the
        // evidence text and in the CD-TEXT titles.
        settings(QStringLiteral("[Files]\nRecPath=%1\n[Station]\nName=Radio Zuid\n")
                     .arg(fixtures_.path(QStringLiteral("opnames"))));
    }

    // The copy in the test's folder, not the built program itself, so that it finds the
    // zendarc.ini written beside it.
    QString program() const { return fixtures_.path(QStringLiteral("zendarc-cli")); }
    QString path(const QString& name) const { return fixtures_.path(name); }

    void recording(const QString& name, double seconds, int seed) {
        fixtures_.writeWav(QStringLiteral("opnames/") + name, 8000, 1, seconds, seed);
    }
    // Every recording as one finished an hour ago.
    void dateRecordingsAnHourBack() const {
        const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
        const QDir recordings(path(QStringLiteral("opnames")));
        for (const QString& name : recordings.entryList(QDir::Files)) {
            QFile file(recordings.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
        }
    }
    void settings(const QString& text) {
        fixtures_.write(QStringLiteral("zendarc.ini"), text.toUtf8());
    }

    // Starts the program beside the test, in the rig's folder, zone and cache.
    void start(QProcess& process, const QStringList& arguments) const {
        start(process, program(), arguments);
    }
    void start(QProcess& process, const QString& executable, const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Amsterdam"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(fixtures_.folder());
        process.start(executable, arguments);
    }

    Finished run(const QStringList& arguments) const { return runThrough(program(), arguments); }

    // The program as the unprivileged user "nobody" where the test runs as root, whom no
    // permission stops; the rig's folder is opened to that user.
    Finished runUnprivileged(const QStringList& arguments) const {
        if (geteuid() != 0)
            return run(arguments);
        QFile::setPermissions(fixtures_.folder(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther);
        QDir(fixtures_.folder()).mkdir(QStringLiteral("cache"));
        QFile::setPermissions(path(QStringLiteral("cache")),
                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return runThrough(QStringLiteral("setpriv"),
                          QStringList{QStringLiteral("--reuid=65534"),
                                      QStringLiteral("--regid=65534"),
                                      QStringLiteral("--clear-groups"), program()} +
                              arguments);
    }

    // A shell command line in the rig's folder, for redirections of the program's streams.
    Finished runShell(const QString& command) const {
        return runThrough(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    }

    Finished runThrough(const QString& executable, const QStringList& arguments) const {
        QProcess process;
        start(process, executable, arguments);
        Finished result;
        if (!process.waitForFinished(60'000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // What the runs left in the cache: the folders of their tracks and of the writes' CD audio.
    QStringList cacheFolders() const {
        return QDir(path(QStringLiteral("cache/zendarc")))
            .entryList({QStringLiteral("zendarc-cd-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Declared in the fixture class, of which googletest makes a new object for each test, so
    // files written by one test are not there through this object for the next.
    ClipFixtures fixtures_;
};

// Builds an argument list from plain literals. The program gets each item as one argument without
// a shell in between, so "04-03-2026 08:00" needs no quoting for its space.
QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result << QString::fromUtf8(word);
    return result;
}

TEST_F(CliProcess, RefusalsHaveTheirOwnExitCodesAndMessages) {
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } rows[] = {
        {{},
         2,
         "Geef een opdracht: timeline, hours, export, cd-image, loudness of find. Zie zendarc-cli "
         "--help."},
        {words({"archiveer"}), 2,
         "Onbekende opdracht \"archiveer\"; kies timeline, hours, export, cd-image, loudness of "
         "find. "
         "Zie zendarc-cli --help."},
        {words({"loudness", "--from", "04-03-2026 08:00"}), 2,
         "loudness heeft --from en --to nodig. Zie zendarc-cli --help."},
        {words(
             {"loudness", "--from", "04-03-2026 08:00", "--to", "04-03-2026 09:00", "-o", "a.wav"}),
         2, "Onbekende optie \"-o\". Zie zendarc-cli --help."},
        {words({"loudness", "--from", "04-03-2026 09:00", "--to", "04-03-2026 08:00"}), 3,
         "Het einde (04-03-2026 08:00) ligt niet na het begin (04-03-2026 09:00)."},
        {words({"timeline"}), 2, "Gebruik: zendarc-cli timeline DATUM Zie zendarc-cli --help."},
        {words({"export", "--from", "04-03-2026 08:00", "--to", "04-03-2026 08:01", "-o", "a.wav",
                "--snel"}),
         2, "Onbekende optie \"--snel\". Zie zendarc-cli --help."},
        {words({"export", "--from", "04-03-2026 08:00", "--to"}), 2,
         "--to mist een waarde. Zie zendarc-cli --help."},
        {words({"export", "--from", "04-03-2026 08:00", "--to", "04-03-2026 08:01", "-o", "a.wav",
                "--preroll", "twee"}),
         2, "Voor- en naloop zijn een aantal seconden van 0 tot 60."},
        {words({"timeline", "31-02-2026"}), 3,
         "\"31-02-2026\" is geen geldige datum; schrijf dd-mm-jjjj of jjjj-mm-dd."},
        {words({"export", "--from", "04-03-2026 25:00", "--to", "04-03-2026 08:01", "-o", "a.wav"}),
         3,
         "\"04-03-2026 25:00\" is geen geldige datum en tijd; schrijf \"dd-mm-jjjj uu:mm[:ss]\" "
         "of \"jjjj-mm-dd uu:mm[:ss]\"."},
        {words({"export", "--from", "04-03-2026 08:01", "--to", "04-03-2026 08:00", "-o", "a.wav"}),
         3, "Het einde (04-03-2026 08:00) ligt niet na het begin (04-03-2026 08:01)."},
        // Beyond the years the program counts in, refused rather than wrapped round to
        // another year.
        {words({"export", "--from", "23-09-2610 10:00", "--to", "23-09-2610 10:01", "-o", "a.wav"}),
         3,
         "\"23-09-2610 10:00\" ligt buiten de jaren 1678 tot en met 2261; kies een datum "
         "daartussen."},
        {words({"export", "--from", "04-03-2026 08:00", "--to", "2262-01-01 00:00", "-o", "a.wav"}),
         3,
         "\"2262-01-01 00:00\" ligt buiten de jaren 1678 tot en met 2261; kies een datum "
         "daartussen."},
        {words({"timeline", "31-12-1677"}), 3,
         "\"31-12-1677\" ligt buiten de jaren 1678 tot en met 2261; kies een datum daartussen."},
        {words({"hours", "04-03-2610"}), 3,
         "\"04-03-2610\" ligt buiten de jaren 1678 tot en met 2261; kies een datum daartussen."},
        {words({"export", "--from", "04-03-2026 08:00", "--to", "05-03-2026 08:00:01", "-o",
                "a.wav"}),
         3, "Een fragment is ten hoogste 24 uur lang."},
        {words({"timeline", "05-03-2026"}), 4, "Er zijn geen opnames op 05-03-2026."},
        {words({"export", "--from", "04-03-2026 08:10", "--to", "04-03-2026 08:20", "-o", "a.wav"}),
         4,
         "Er is geen opname van 04-03-2026 08:10:00.000+01:00 tot 04-03-2026 08:20:00.000+01:00."},
        {words({"export", "--from", "04-03-2026 08:00", "--to", "04-03-2026 08:00:05", "-o",
                "/proc/zendarc-cli-test.wav"}),
         5, "In de map /proc kan niet geschreven worden: "},
        {words({"export", "--from", "04-03-2026 08:00", "--to", "04-03-2026 08:00:05", "-o",
                "nergens/a.wav"}),
         5, "De map "},
    };
    for (const auto& row : rows) {
        const Finished result = run(row.arguments);
        const std::string what = row.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.exitCode, row.exitCode) << what;
        EXPECT_TRUE(
            result.err.startsWith(QStringLiteral("zendarc-cli: ") + QString::fromUtf8(row.message)))
            << what << "\n"
            << result.err.toStdString();
        EXPECT_TRUE(result.err.endsWith(u'\n')) << what;
        EXPECT_TRUE(result.out.isEmpty()) << what;
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.wav"))));
    // A failure below the command line says on the line after its message what the system
    // answered, for the log a script keeps.
    const Finished unwritable = run(words({"export", "--from", "04-03-2026 08:00", "--to",
                                           "04-03-2026 08:00:05", "-o", "/proc/zendarc-cli.wav"}));
    const QStringList lines = unwritable.err.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << unwritable.err.toStdString();
    // The message gives the reason in Dutch, the line after it the system's own words.
    EXPECT_EQ(lines[0], QStringLiteral("zendarc-cli: In de map /proc kan niet geschreven worden: "
                                       "het bestand of de map bestaat niet"));
    EXPECT_EQ(lines[1], QStringLiteral("zendarc-cli: (/proc: creating a temporary file: ") +
                            QString::fromLocal8Bit(std::strerror(ENOENT)) + u')');
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST_F(CliProcess, HelpAndVersion) {
    const Finished help = run(words({"--help"}));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Gebruik:\n  zendarc-cli timeline DATUM\n")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("DATUM is dd-mm-jjjj")));
    EXPECT_TRUE(help.out.contains(QStringLiteral(
        "  zendarc-cli cd-image --from \"DATUM TIJD\" --to \"DATUM TIJD\" --out MAP\n")));
    EXPECT_TRUE(help.out.contains(QStringLiteral(" 7 fragment geschreven maar onvolledig")));
    EXPECT_TRUE(help.err.isEmpty());
    EXPECT_EQ(run(words({"export", "-h"})).out, help.out);
    const Finished version = run(words({"--version"}));
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("zendarc-cli (Zendarc) 1.2.0\n"));
}

TEST_F(CliProcess, TimelineListsTheDaysRecordingsAndGaps) {
    const QString expected = QStringLiteral(
        "Tijdlijn van 04-03-2026 (Europe/Amsterdam)\n"
        "begin               einde               lengte        soort   bestand\n"
        "00:00:00.000+01:00  08:00:00.000+01:00  08:00:00.000  gat     geen opname\n"
        "08:00:00.000+01:00  08:00:20.000+01:00  00:00:20.000  opname  0403202608.1.wav vanaf "
        "00:00:00.000\n"
        "08:00:20.000+01:00  08:00:30.000+01:00  00:00:10.000  opname  0403202608.2.wav vanaf "
        "00:00:00.000\n"
        "08:00:30.000+01:00  08:59:00.000+01:00  00:58:30.000  gat     geen opname\n"
        "08:59:00.000+01:00  09:00:00.000+01:00  00:01:00.000  opname  040320260859.wav vanaf "
        "00:00:00.000\n"
        "09:00:00.000+01:00  09:00:30.000+01:00  00:00:30.000  opname  0403202609.wav vanaf "
        "00:00:00.000\n"
        "09:00:30.000+01:00  09:30:00.000+01:00  00:29:30.000  gat     geen opname\n"
        "09:30:00.000+01:00  10:00:00.000+01:00  00:30:00.000  gat     onleesbaar: "
        "040320260930.mp3: Het bestand kan niet geopend worden: het is geen geluidsbestand van "
        "een soort die het programma kent (wav, mp3, mp2, mp1, mpeg, ogg, mpc, mp+ of wma), of "
        "het is beschadigd.\n"
        "10:00:00.000+01:00  00:00:00.000+01:00  14:00:00.000  gat     geen opname\n"
        "Opgenomen: 00:02:00.000, gaten: 23:58:00.000\n");
    for (const char* date : {"04-03-2026", "2026-03-04", "4-3-2026"}) {
        const Finished result = run(words({"timeline", date}));
        EXPECT_EQ(result.exitCode, 0) << date;
        EXPECT_EQ(result.out.toStdString(), expected.toStdString()) << date;
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
}

TEST_F(CliProcess, ExportWritesTheClipAndItsProofAndWarnsOfGaps) {
    const Finished result =
        run(words({"export", "--from", "04-03-2026 08:59:55", "--to", "2026-03-04 09:00:35", "-o",
                   "uit/fragment.wav", "--evidence", "--preroll", "1", "--postroll=0,5"}));
    ASSERT_TRUE(QDir(fixtures_.folder()).exists(QStringLiteral("uit")) || result.exitCode == 5);
    EXPECT_EQ(result.exitCode, 5);

    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("uit")));
    const Finished written =
        run(words({"export", "--from", "04-03-2026 08:59:55", "--to", "2026-03-04 09:00:35", "-o",
                   "uit/fragment.wav", "--evidence", "--preroll", "1", "--postroll=0,5"}));
    // Written, but 5.5 s of it is silence: incomplete.
    EXPECT_EQ(written.exitCode, 7) << written.err.toStdString();
    EXPECT_EQ(written.out.toStdString(),
              QStringLiteral("Geschreven: %1 (00:00:41.500, 8000 Hz, 1 kanaal)\n"
                             "Controlegegevens: %2, %3\n")
                  .arg(path(QStringLiteral("uit/fragment.wav")),
                       path(QStringLiteral("uit/fragment.txt")),
                       path(QStringLiteral("uit/fragment.sha256")))
                  .toStdString());
    EXPECT_EQ(
        written.err.toStdString(),
        "zendarc-cli: let op: van 04-03-2026 09:00:30.000+01:00 tot 04-03-2026 09:00:35.500+01:00 "
        "(00:00:05.500) is er geen opname; daar staat stilte in het fragment.\n"
        "zendarc-cli: het fragment is onvolledig: 00:00:05.500 ervan is stilte.\n");
    const PcmContents clip = ClipFixtures::read(path(QStringLiteral("uit/fragment.wav")));
    EXPECT_EQ(clip.frames, 41'500 * 8);
    QString output;
    EXPECT_TRUE(ClipFixtures::run(QStringLiteral("sha256sum"),
                                  {QStringLiteral("-c"), QStringLiteral("fragment.sha256")},
                                  &output, path(QStringLiteral("uit"))))
        << output.toStdString();
    QFile text(path(QStringLiteral("uit/fragment.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString evidence = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(evidence.contains(QStringLiteral("\nZender: Radio Zuid\n")));
    EXPECT_TRUE(evidence.contains(QStringLiteral("\nProgramma: Zendarc 1.2.0\n")));
    EXPECT_TRUE(evidence.contains(QStringLiteral("\nBron 2: 0403202609.wav\n")));
    EXPECT_TRUE(evidence.contains(QStringLiteral(
        "\nOnderbreking 1: 04-03-2026 09:00:30.000 (UTC+01:00) tot 04-03-2026 09:00:35.500 "
        "(UTC+01:00), 00:00:05.500 stilte ingevoegd (geen opname)\n")))
        << evidence.toStdString();
    EXPECT_TRUE(evidence.contains(
        QStringLiteral("\nVolledig: nee, er staat stilte in (zie de onderbrekingen)\n")));

    // Wholly recording: 0.
    const Finished whole = run(words({"export", "--from", "04-03-2026 08:59:55", "--to",
                                      "2026-03-04 09:00:05", "-o", "uit/heel.wav"}));
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.err.isEmpty()) << whole.err.toStdString();
}

// Three files of 10:00 whose names all claim 10:00, as a recorder that restarts within the
// hour leaves them: they follow each other in name order, every command finds all 45 s, and
// the timeline says which files were laid after another.
TEST_F(CliProcess, FilesThatClaimTheSameStartFollowEachOther) {
    const char* names[] = {"040320261000a.wav", "040320261000b.wav", "040320261000c.wav"};
    for (int i = 0; i < 3; ++i)
        recording(QString::fromLatin1(names[i]), 15, 7 + i);
    const std::string notes =
        "zendarc-cli: let op: 040320261000b.wav begint volgens zijn naam om 04-03-2026 "
        "10:00:00.000+01:00, net als een eerder bestand van dat uur; het ligt daarom na "
        "040320261000a.wav, vanaf 04-03-2026 10:00:15.000+01:00.\n"
        "zendarc-cli: let op: 040320261000c.wav begint volgens zijn naam om 04-03-2026 "
        "10:00:00.000+01:00, net als een eerder bestand van dat uur; het ligt daarom na "
        "040320261000b.wav, vanaf 04-03-2026 10:00:30.000+01:00.\n";

    const Finished timeline = run(words({"timeline", "04-03-2026"}));
    EXPECT_EQ(timeline.exitCode, 0);
    EXPECT_TRUE(timeline.out.contains(QStringLiteral(
        "10:00:00.000+01:00  10:00:15.000+01:00  00:00:15.000  opname  040320261000a.wav vanaf "
        "00:00:00.000\n"
        "10:00:15.000+01:00  10:00:30.000+01:00  00:00:15.000  opname  040320261000b.wav vanaf "
        "00:00:00.000\n"
        "10:00:30.000+01:00  10:00:45.000+01:00  00:00:15.000  opname  040320261000c.wav vanaf "
        "00:00:00.000\n")))
        << timeline.out.toStdString();
    EXPECT_TRUE(timeline.out.contains(QStringLiteral("Opgenomen: 00:02:45.000,")))
        << timeline.out.toStdString();
    EXPECT_EQ(timeline.err.toStdString(), notes);

    const Finished exported = run(words(
        {"export", "--from", "04-03-2026 10:00", "--to", "04-03-2026 10:00:45", "-o", "uur.wav"}));
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.err.toStdString(), notes);
    const PcmContents clip = ClipFixtures::read(path(QStringLiteral("uur.wav")));
    std::vector<std::int16_t> expected;
    for (const char* name : names) {
        const PcmContents source =
            ClipFixtures::read(path(QStringLiteral("opnames/") + QString::fromLatin1(name)));
        expected.insert(expected.end(), source.samples.begin(), source.samples.end());
    }
    EXPECT_EQ(clip.frames, 45 * 8000);
    EXPECT_TRUE(clip.samples == expected);

    // The archive index gives the hour the same 45 s.
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const char* name : names) {
        QFile file(path(QStringLiteral("opnames/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
    }
    const Finished hours = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(hours.exitCode, 0) << hours.err.toStdString();
    const QStringList lines = hours.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 24) << hours.out.toStdString();
    EXPECT_EQ(lines[10], QStringLiteral("10 - 11 uur  gedeeltelijk   0:45"));
}

// On 25-10-2026 the clock goes back from 03:00 to 02:00, so 02:30 exists at +02:00 and again an
// hour later at +01:00.
TEST_F(CliProcess, ARepeatedTimeIsTheFirstUnlessAnOffsetSaysOtherwise) {
    const Finished first = run(words(
        {"export", "--from", "25-10-2026 02:30", "--to", "25-10-2026 02:40+01:00", "-o", "a.wav"}));
    // Exit code 4 means that both times were accepted and only the recordings are missing. The
    // range runs from 00:30 to 01:40 UTC, 70 minutes, although the clock times differ by ten.
    EXPECT_EQ(first.exitCode, 4);
    // Only the start is warned about, because the end carries its own offset and leaves nothing to
    // choose.
    EXPECT_EQ(first.err.toStdString(),
              "zendarc-cli: let op: 25-10-2026 02:30 komt twee keer voor (einde van de "
              "zomertijd); de eerste keer (UTC+02:00) is genomen. Schrijf de tijd met UTC+01:00 "
              "erachter voor de tweede keer.\n"
              "zendarc-cli: Er is geen opname van 25-10-2026 02:30:00.000+02:00 tot 25-10-2026 "
              "02:40:00.000+01:00.\n");
    // By 03:30 summer time is over and only +01:00 fits, so a time with an offset that does not
    // belong to it is refused as invalid.
    const Finished wrongOffset = run(words(
        {"export", "--from", "25-10-2026 03:30+02:00", "--to", "25-10-2026 03:40", "-o", "a.wav"}));
    EXPECT_EQ(wrongOffset.exitCode, 3);
}

// A WAV cut to 1000 bytes whose header still says 20 minutes holds nothing to play: its
// hour is damaged, not a partial hour of 0:00.
TEST_F(CliProcess, HoursMarkARecordingCutShortAsDamaged) {
    const QString cut = path(QStringLiteral("opnames/0403202610.wav"));
    recording(QStringLiteral("0403202610.wav"), 1200, 5);
    ASSERT_TRUE(QFile::resize(cut, 1000));
    dateRecordingsAnHourBack();

    const Finished text = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 24) << text.out.toStdString();
    EXPECT_EQ(lines[10], QStringLiteral("10 - 11 uur  beschadigd"));
}

// A recording rewritten after it was indexed, with the same size and its time put back, is
// read again: the hour shows what the file holds now, not what the cache remembers.
TEST_F(CliProcess, HoursReadARecordingAgainThatChangedUnderTheSameSizeAndTime) {
    const QString file = path(QStringLiteral("opnames/0403202609.wav"));
    const auto setTime = [&file](const QDateTime& time) {
        QFile handle(file);
        return handle.open(QIODevice::ReadWrite) &&
               handle.setFileTime(time, QFileDevice::FileModificationTime);
    };
    dateRecordingsAnHourBack();
    const Finished before = run(words({"hours", "04-03-2026"}));
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    ASSERT_TRUE(before.out.split(u'\n').value(9).startsWith(
        QStringLiteral("09 - 10 uur  gedeeltelijk   0:30")))
        << before.out.toStdString();

    const QDateTime time = QFileInfo(file).lastModified();
    const qint64 size = QFileInfo(file).size();
    fixtures_.write(QStringLiteral("opnames/0403202609.wav"),
                    QByteArray("Dit is geen geluid meer.").leftJustified(size, '.'));
    ASSERT_TRUE(setTime(time));
    ASSERT_EQ(QFileInfo(file).size(), size);
    ASSERT_EQ(QFileInfo(file).lastModified(), time);

    const Finished after = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(after.out.split(u'\n').value(9), QStringLiteral("09 - 10 uur  beschadigd"))
        << after.out.toStdString();
}

// Files copied in a moment ago for an hour long past are read at once: a file is still
// being recorded only while the hour its name gives has not ended. An hour not known says
// why, and counts its files all the same.
TEST_F(CliProcess, HoursOfFreshlyCopiedFilesAreKnownAndAnUnknownHourSaysWhy) {
    const Finished text = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.out.split(u'\n').value(8), QStringLiteral("08 - 09 uur  gedeeltelijk   1:30"))
        << text.out.toStdString();
    const Finished json = run(words({"hours", "--json", "2026-03-04"}));
    const QJsonObject eight = QJsonDocument::fromJson(json.out.toUtf8())
                                  .object()[QStringLiteral("hours")]
                                  .toArray()
                                  .at(8)
                                  .toObject();
    EXPECT_EQ(eight[QStringLiteral("state")].toString(), QStringLiteral("partial"));
    EXPECT_EQ(eight[QStringLiteral("files")].toInt(), 3);
    EXPECT_TRUE(eight[QStringLiteral("reason")].isNull());

    const QDate tomorrow =
        QDateTime::currentDateTime().toTimeZone(QTimeZone("Europe/Amsterdam")).date().addDays(1);
    recording(tomorrow.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("08.wav"), 5, 6);
    const Finished ahead = run(words({"hours"}) << tomorrow.toString(Qt::ISODate));
    EXPECT_EQ(ahead.exitCode, 0) << ahead.err.toStdString();
    EXPECT_EQ(ahead.out.split(u'\n').value(8),
              QStringLiteral("08 - 09 uur  onbekend: het uur is nog niet voorbij"))
        << ahead.out.toStdString();
    const Finished aheadJson = run(words({"hours", "--json"}) << tomorrow.toString(Qt::ISODate));
    const QJsonObject notOver = QJsonDocument::fromJson(aheadJson.out.toUtf8())
                                    .object()[QStringLiteral("hours")]
                                    .toArray()
                                    .at(8)
                                    .toObject();
    EXPECT_EQ(notOver[QStringLiteral("state")].toString(), QStringLiteral("unknown"));
    EXPECT_EQ(notOver[QStringLiteral("reason")].toString(), QStringLiteral("notOver"));
    EXPECT_EQ(notOver[QStringLiteral("files")].toInt(), 1);
}

// Only regular files are recordings: a symbolic link with a recording's name, whether it
// leads to a recording or to a system file, is passed over by the timeline, the export and
// the hours alike, and each of them names it.
TEST_F(CliProcess, ALinkWithARecordingsNameIsPassedOverAndNamedEverywhere) {
    const QString folder = path(QStringLiteral("opnames"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/0403202609.wav"),
                            folder + QStringLiteral("/0403202608.0.wav")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/0403202609.wav"),
                            folder + QStringLiteral("/0403202610.wav")));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/etc/passwd"), folder + QStringLiteral("/0403202611.wav")));
    const QString note = QStringLiteral("zendarc-cli: let op: %1 is overgeslagen: het is een "
                                        "symbolische koppeling; alleen gewone bestanden gelden "
                                        "als opname.\n");

    const Finished timeline = run(words({"timeline", "04-03-2026"}));
    EXPECT_EQ(timeline.exitCode, 0) << timeline.err.toStdString();
    EXPECT_EQ(timeline.err, note.arg(QStringLiteral("0403202608.0.wav")) +
                                note.arg(QStringLiteral("0403202610.wav")) +
                                note.arg(QStringLiteral("0403202611.wav")));
    EXPECT_FALSE(timeline.out.contains(QStringLiteral("0403202608.0.wav")));
    EXPECT_FALSE(timeline.out.contains(QStringLiteral("0403202610.wav")));
    EXPECT_TRUE(timeline.out.contains(QStringLiteral("08:00:00.000+01:00  08:00:20.000+01:00  "
                                                     "00:00:20.000  opname  0403202608.1.wav")))
        << timeline.out.toStdString();

    const Finished exported = run(words(
        {"export", "--from", "04-03-2026 08:00", "--to", "04-03-2026 08:00:10", "-o", "a.wav"}));
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.contains(note.arg(QStringLiteral("0403202608.0.wav"))))
        << exported.err.toStdString();

    dateRecordingsAnHourBack();
    const Finished hours = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(hours.exitCode, 0) << hours.err.toStdString();
    const QStringList lines = hours.out.split(u'\n');
    EXPECT_EQ(lines.value(10), QStringLiteral("10 - 11 uur  ontbreekt")) << hours.out.toStdString();
    EXPECT_EQ(lines.value(11), QStringLiteral("11 - 12 uur  ontbreekt")) << hours.out.toStdString();
    EXPECT_TRUE(hours.err.startsWith(
        QStringLiteral("zendarc-cli: Overgeslagen in de opnamemap, want alleen gewone bestanden "
                       "gelden als opname: 0403202608.0.wav (het is een symbolische koppeling), "
                       "0403202610.wav (het is een symbolische koppeling), 0403202611.wav (het is "
                       "een symbolische koppeling).\n")))
        << hours.err.toStdString();
}

// A value of [Archive] that is not usable keeps its default, and the command says so once
// on the error stream; the others still count.
TEST_F(CliProcess, HoursNameEachIgnoredArchiveSettingOnce) {
    settings(QStringLiteral("[Files]\nRecPath=%1\n[Archive]\nRetentionDays=veertien\n"
                            "SilenceMinutes=90\nSilenceLevel=-60\n")
                 .arg(path(QStringLiteral("opnames"))));
    const Finished hours = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(hours.exitCode, 0) << hours.err.toStdString();
    EXPECT_EQ(hours.err,
              QStringLiteral("zendarc-cli: let op: De waarde \"veertien\" van RetentionDays onder "
                             "[Archive] is genegeerd: het is geen geheel getal. Er worden geen "
                             "bewaardata getoond.\n"
                             "zendarc-cli: let op: De waarde \"90\" van SilenceMinutes onder "
                             "[Archive] is genegeerd: het ligt niet tussen 1 en 60. Een uur is "
                             "stil na meer dan 10 minuten stilte.\n"));
    EXPECT_FALSE(hours.out.contains(QStringLiteral("bewaard tot"))) << hours.out.toStdString();
}

// The hours of a day from the archive index, for people and for scripts. The recordings are
// dated an hour back: a file written to in the last two minutes is still being recorded.
TEST_F(CliProcess, HoursGiveEachHoursStateLengthAndKeptUntilDate) {
    dateRecordingsAnHourBack();
    settings(QStringLiteral("[Files]\nRecPath=%1\n[Archive]\nRetentionDays=14\n")
                 .arg(path(QStringLiteral("opnames"))));

    const Finished text = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 24) << text.out.toStdString();
    EXPECT_EQ(lines[7], QStringLiteral("07 - 08 uur  ontbreekt"));
    EXPECT_EQ(lines[8],
              QStringLiteral("08 - 09 uur  gedeeltelijk   1:30  bewaard tot 18-03-2026 09:00"));
    // A file of the hour that does not open makes it partial, with a gap.
    EXPECT_EQ(lines[9],
              QStringLiteral("09 - 10 uur  gedeeltelijk   0:30  bewaard tot 18-03-2026 10:00"));

    const Finished json = run(words({"hours", "--json", "2026-03-04"}));
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root[QStringLiteral("date")].toString(), QStringLiteral("2026-03-04"));
    const QJsonObject eight = root[QStringLiteral("hours")].toArray().at(8).toObject();
    EXPECT_EQ(eight[QStringLiteral("state")].toString(), QStringLiteral("partial"));
    EXPECT_EQ(eight[QStringLiteral("lengthSeconds")].toInt(), 90);
    EXPECT_EQ(eight[QStringLiteral("files")].toInt(), 3);
    EXPECT_EQ(QDateTime::fromString(eight[QStringLiteral("keptUntil")].toString(), Qt::ISODate),
              QDateTime(QDate(2026, 3, 18), QTime(9, 0), QTimeZone("Europe/Amsterdam")));
    EXPECT_TRUE(
        root[QStringLiteral("hours")].toArray().at(9).toObject()[QStringLiteral("gap")].toBool());

    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } refusals[] = {
        {words({"hours"}), 2, "Gebruik: zendarc-cli hours DATUM [--json] Zie zendarc-cli --help."},
        {words({"hours", "04-03-2026", "--xml"}), 2,
         "Gebruik: zendarc-cli hours DATUM [--json] Zie zendarc-cli --help."},
        {words({"hours", "30-02-2026"}), 3,
         "\"30-02-2026\" is geen geldige datum; schrijf dd-mm-jjjj of jjjj-mm-dd."},
    };
    for (const auto& row : refusals) {
        const Finished result = run(row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.message;
        EXPECT_EQ(result.err.toStdString(), std::string("zendarc-cli: ") + row.message + "\n");
        EXPECT_TRUE(result.out.isEmpty());
    }
}

// A recordings folder that is not set, one that does not exist and a missing zendarc.ini share
// exit code 6, apart from the codes for wrong arguments.
TEST_F(CliProcess, ASettingsFileWithoutARecordingsFolder) {
    const struct {
        const char* ini;
        const char* message;
    } rows[] = {
        {"[Station]\nName=Radio Zuid\n", "De opnamemap is niet ingesteld: zet RecPath onder "
                                         "[Files] in "},
        {"[Files]\nRecPath=/nergens/opnames\n", "De opnamemap /nergens/opnames bestaat niet"},
    };
    for (const auto& row : rows) {
        settings(QString::fromUtf8(row.ini));
        const Finished result = run(words({"timeline", "04-03-2026"}));
        EXPECT_EQ(result.exitCode, 6) << row.ini;
        EXPECT_TRUE(
            result.err.startsWith(QStringLiteral("zendarc-cli: ") + QString::fromUtf8(row.message)))
            << result.err.toStdString();
    }
    // Without any settings file the program fails with the same code instead of falling back to
    // some folder; the wording is left open here.
    QFile::remove(path(QStringLiteral("zendarc.ini")));
    EXPECT_EQ(run(words({"timeline", "04-03-2026"})).exitCode, 6);
}

// Gives an empty array when the file cannot be opened, so callers notice it through the size or
// content they compare.
QByteArray readAll(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Runs a tool and returns its non-empty lines. On failure the result is a single "failed: " entry
// with the tool's output, which cannot equal the expected lines and shows the cause in the test
// report.
QStringList outputLines(const QString& program, const QStringList& arguments) {
    QString output;
    if (!ClipFixtures::run(program, arguments, &output))
        return {QStringLiteral("failed: ") + output};
    return output.split(u'\n', Qt::SkipEmptyParts);
}

// A name the file system holds may carry line breaks and terminal escape sequences: every
// line that names a file shows such a name quoted and escaped, so it stays one line and
// sends the terminal nothing.
TEST_F(CliProcess, NamesFromTheRecordingsFolderArePrintedEscaped) {
    recording(QStringLiteral("0503202608\n\x1b[2Jx.wav"), 10, 5);
    recording(QStringLiteral("050320260800\x1b[31m.wav"), 10, 6);
    fixtures_.write(QStringLiteral("opnames/0503202609\"\a.mp3"), "geen geluid");
    fixtures_.write(QStringLiteral("opnames/0603202608\x1b]0;x\a.mp3"), "geen geluid");
    const QString unreadable = QStringLiteral(
        ": Het bestand kan niet geopend worden: het is geen geluidsbestand van een soort die het "
        "programma kent (wav, mp3, mp2, mp1, mpeg, ogg, mpc, mp+ of wma), of het is beschadigd.");
    const QString note = QString::fromUtf8(
        R"(zendarc-cli: let op: "050320260800\x1b[31m.wav" begint volgens zijn naam om )"
        R"(05-03-2026 08:00:00.000+01:00, net als een eerder bestand van dat uur; het ligt )"
        R"(daarom na "0503202608\n\x1b[2Jx.wav", vanaf 05-03-2026 08:00:10.000+01:00.)");

    const Finished day = run(words({"timeline", "05-03-2026"}));
    EXPECT_EQ(day.exitCode, 0) << day.err.toStdString();
    const QStringList lines = day.out.split(u'\n');
    EXPECT_TRUE(lines.contains(QString::fromUtf8(
        R"(08:00:00.000+01:00  08:00:10.000+01:00  00:00:10.000  opname  "0503202608\n\x1b[2Jx.wav" vanaf 00:00:00.000)")))
        << day.out.toStdString();
    EXPECT_TRUE(lines.contains(
        QString::fromUtf8(R"(09:00:00.000+01:00  10:00:00.000+01:00  01:00:00.000  gat     )"
                          R"(onleesbaar: "0503202609\"\x07.mp3")") +
        unreadable))
        << day.out.toStdString();
    EXPECT_EQ(day.err, note + u'\n');

    const Finished clip = run(words({"export", "--from", "05-03-2026 08:00:05", "--to",
                                     "05-03-2026 09:00:01", "-o", "stuk.wav"}));
    // Written, with silence for the gap and the file that cannot be read.
    EXPECT_EQ(clip.exitCode, 7) << clip.err.toStdString();
    EXPECT_TRUE(clip.err.contains(QString::fromUtf8(R"( is er een onleesbaar bestand ()"
                                                    R"("0503202609\"\x07.mp3")") +
                                  unreadable + u')'))
        << clip.err.toStdString();
    EXPECT_TRUE(clip.err.contains(note)) << clip.err.toStdString();

    const Finished empty = run(words({"timeline", "06-03-2026"}));
    // The day's only recording cannot be read.
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.startsWith(
        QString::fromUtf8(R"(zendarc-cli: onleesbaar: "0603202608\x1b]0;x\x07.mp3")") + unreadable +
        u'\n'))
        << empty.err.toStdString();
    for (const Finished* result : {&day, &clip, &empty})
        for (const QChar character : result->out + result->err)
            EXPECT_TRUE(character == u'\n' || character.isPrint()) << result->err.toStdString();
}

// A stretch that begins after a file that cannot be decoded has begun still lies in what that
// file leaves: the warning and the proof of origin name it, not "geen opname".
TEST_F(CliProcess, AStretchInsideADamagedFilesPlaceNamesThatFile) {
    recording(QStringLiteral("0403202610.wav"), 30, 5);
    const Finished result = run(words({"export", "--from", "04-03-2026 09:45", "--to",
                                       "04-03-2026 10:00:10", "-o", "stuk.wav", "--evidence"}));
    EXPECT_EQ(result.exitCode, 7) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QStringLiteral(
        "zendarc-cli: let op: van 04-03-2026 09:45:00.000+01:00 tot 04-03-2026 "
        "10:00:00.000+01:00 (00:15:00.000) is er een onleesbaar bestand (040320260930.mp3: ")))
        << result.err.toStdString();
    const QString proof = QString::fromUtf8(readAll(path(QStringLiteral("stuk.txt"))));
    EXPECT_TRUE(proof.contains(QStringLiteral("stilte ingevoegd (onleesbaar: 040320260930.mp3: ")))
        << proof.toStdString();
    EXPECT_FALSE(proof.contains(QStringLiteral("geen opname"))) << proof.toStdString();
}

// A time the clock skips when summer time starts is read an hour on; the command says so,
// and a refusal names the time as read, so that it does not seem to contradict the text.
TEST_F(CliProcess, ATimeTheClockSkipsIsSaidAndNamedAsReadInARefusal) {
    const QString moved = QStringLiteral(
        "zendarc-cli: let op: 29-03-2026 02:30 bestaat niet (die tijd wordt bij het ingaan van de "
        "zomertijd overgeslagen); 03:30 zomertijd (UTC+02:00) is genomen.\n");
    const Finished refused = run(
        words({"export", "--from", "29-03-2026 02:30", "--to", "29-03-2026 03:01", "-o", "a.wav"}));
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.err.toStdString(),
              (moved + QStringLiteral("zendarc-cli: Het einde (29-03-2026 03:01) ligt niet na "
                                      "het begin (29-03-2026 02:30, dat is 03:30 zomertijd).\n"))
                  .toStdString());
    const Finished image = run(words(
        {"cd-image", "--from", "29-03-2026 02:50:30", "--to", "29-03-2026 02:15", "--out", "."}));
    EXPECT_EQ(image.exitCode, 3);
    EXPECT_TRUE(image.err.endsWith(QStringLiteral(
        "zendarc-cli: Het einde (29-03-2026 02:15, dat is 03:15 zomertijd) ligt niet na het "
        "begin (29-03-2026 02:50:30, dat is 03:50:30 zomertijd).\n")))
        << image.err.toStdString();
    const Finished read = run(
        words({"export", "--from", "29-03-2026 02:30", "--to", "29-03-2026 03:40", "-o", "a.wav"}));
    EXPECT_EQ(read.exitCode, 4);
    EXPECT_EQ(read.err.toStdString(),
              (moved + QStringLiteral("zendarc-cli: Er is geen opname van 29-03-2026 "
                                      "03:30:00.000+02:00 tot 29-03-2026 03:40:00.000+02:00.\n"))
                  .toStdString());
}

// 02:00 does not exist on 29-03-2026 in Europe/Amsterdam: a file named for it reads as
// 03:00 and lies after the recording of 03:00 in the timeline, the export and on a CD,
// instead of hiding it, and every command says so.
TEST_F(CliProcess, AFileNamedForTheSkippedHourLiesAfterTheRealOne) {
    const QString real =
        fixtures_.writeWav(QStringLiteral("opnames/2903202603.wav"), 44100, 2, 6, 10);
    const QString skipped =
        fixtures_.writeWav(QStringLiteral("opnames/2903202602.wav"), 44100, 2, 4, 11);
    const std::string note =
        "zendarc-cli: let op: 2903202602.wav draagt een tijd die niet bestaat (29-03-2026 02:00 "
        "wordt bij het ingaan van de zomertijd overgeslagen); het is gelezen als 29-03-2026 "
        "03:00:00.000+02:00 en ligt daarom na 2903202603.wav, vanaf 29-03-2026 "
        "03:00:06.000+02:00.\n";

    const Finished timeline = run(words({"timeline", "29-03-2026"}));
    EXPECT_EQ(timeline.exitCode, 0);
    EXPECT_TRUE(timeline.out.contains(QStringLiteral(
        "03:00:00.000+02:00  03:00:06.000+02:00  00:00:06.000  opname  2903202603.wav vanaf "
        "00:00:00.000\n"
        "03:00:06.000+02:00  03:00:10.000+02:00  00:00:04.000  opname  2903202602.wav vanaf "
        "00:00:00.000\n")))
        << timeline.out.toStdString();
    EXPECT_EQ(timeline.err.toStdString(), note);

    std::vector<std::int16_t> expected = ClipFixtures::read(real).samples;
    const std::vector<std::int16_t> after = ClipFixtures::read(skipped).samples;
    expected.insert(expected.end(), after.begin(), after.end());
    const Finished exported = run(words(
        {"export", "--from", "29-03-2026 03:00", "--to", "29-03-2026 03:00:10", "-o", "uur.wav"}));
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.err.toStdString(), note);
    EXPECT_TRUE(ClipFixtures::read(path(QStringLiteral("uur.wav"))).samples == expected);

    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("cd")));
    const Finished cd = run(words(
        {"cd-image", "--from", "29-03-2026 03:00", "--to", "29-03-2026 03:00:10", "--out", "cd"}));
    EXPECT_EQ(cd.exitCode, 0) << cd.err.toStdString();
    EXPECT_EQ(cd.err.toStdString(), note);
    const QByteArray image = readAll(path(QStringLiteral("cd/disc.bin")));
    ASSERT_EQ(image.size(), static_cast<qsizetype>(expected.size() * sizeof(std::int16_t)));
    EXPECT_EQ(
        std::memcmp(image.constData(), expected.data(), static_cast<std::size_t>(image.size())), 0);
}

// Two recordings in CD format around 11:00, written as an image in 5-minute clock tracks:
// the tracks start on the clock, the image holds exactly the frames of a straight decode of
// the range, and the CD-TEXT titles carry the clock ranges.
TEST_F(CliProcess, CdImageWritesClockTracksGaplessWithTheirTitles) {
    const QString first =
        fixtures_.writeWav(QStringLiteral("opnames/040320261059.wav"), 44100, 2, 60, 5);
    const QString second =
        fixtures_.writeWav(QStringLiteral("opnames/0403202611.wav"), 44100, 2, 30, 6);
    const auto decoded = [this](const QString& source, const QString& name) {
        const QString raw = path(name);
        EXPECT_TRUE(ClipFixtures::run(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), source,
             QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"),
             QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), raw}));
        return readAll(raw);
    };
    constexpr qsizetype BytesPerSecond = 44100 * 4;
    const QByteArray expected = decoded(first, QStringLiteral("a.raw")).mid(50 * BytesPerSecond) +
                                decoded(second, QStringLiteral("b.raw")).left(20 * BytesPerSecond);
    // 11:00 starts a track in every split length.
    for (const char* split : {"5", "10", "15"}) {
        const QString out = QStringLiteral("cd") + QString::fromLatin1(split);
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(out));
        const Finished result = run({QStringLiteral("cd-image"), QStringLiteral("--from"),
                                     QStringLiteral("04-03-2026 10:59:50"), QStringLiteral("--to"),
                                     QStringLiteral("04-03-2026 11:00:20"), QStringLiteral("--out"),
                                     out, QStringLiteral("--split"), QString::fromLatin1(split),
                                     QStringLiteral("--cd-text")});
        ASSERT_EQ(result.exitCode, 0) << split << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_EQ(result.out.toStdString(),
                  QStringLiteral("Geschreven: %1 en %2 (Disc-At-Once, 2 tracks, met CD-TEXT)\n"
                                 "Track 01: 04-03-2026 10:59:50.000+01:00 tot 04-03-2026 "
                                 "11:00:00.000+01:00\n"
                                 "Track 02: 04-03-2026 11:00:00.000+01:00 tot 04-03-2026 "
                                 "11:00:20.000+01:00\n"
                                 "CD gecontroleerd: alle 2 tracks komen overeen\n")
                      .arg(path(out + QStringLiteral("/disc.cue")),
                           path(out + QStringLiteral("/disc.bin")))
                      .toStdString());

        const QString cue = path(out + QStringLiteral("/disc.cue"));
        // The second track starts at 11:00, ten seconds into the disc.
        EXPECT_EQ(outputLines(QStringLiteral("cuebreakpoints"), {cue}),
                  QStringList{QStringLiteral("0:10.00")});
        EXPECT_EQ(outputLines(QStringLiteral("cueprint"),
                              {QStringLiteral("-d"), QStringLiteral("%P|%T\\n"),
                               QStringLiteral("-t"), QStringLiteral("%n|%t\\n"), cue}),
                  (QStringList{QStringLiteral("Radio Zuid|Radio Zuid 04-03-2026"),
                               QStringLiteral("1|04-03-2026 10:59:50-11:00"),
                               QStringLiteral("2|04-03-2026 11:00-11:00:20")}));
        const QByteArray image = readAll(path(out + QStringLiteral("/disc.bin")));
        ASSERT_EQ(image.size(), 30 * BytesPerSecond);
        EXPECT_TRUE(image == expected) << split;
    }
}

// A recording below 44.1 kHz written in clock tracks: it is converted to CD format as one
// stretch, so the sound runs on across the boundary of two tracks as smoothly as inside
// them, at every rate.
TEST_F(CliProcess, CdImageTracksJoinWithoutAJumpWhateverTheRate) {
    const struct {
        int rate;
        const char* day;
    } rows[] = {{4000, "06"}, {22050, "07"}};
    for (const auto& row : rows) {
        const QString day = QString::fromLatin1(row.day);
        fixtures_.writeSine(QStringLiteral("opnames/") + day + QStringLiteral("032026105930.wav"),
                            row.rate, 60, 440, 4096);
        const QString out = QStringLiteral("sinus") + day;
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(out));
        const Finished result =
            run({QStringLiteral("cd-image"), QStringLiteral("--from"),
                 day + QStringLiteral("-03-2026 10:59:50"), QStringLiteral("--to"),
                 day + QStringLiteral("-03-2026 11:00:20"), QStringLiteral("--out"), out,
                 QStringLiteral("--split"), QStringLiteral("5")});
        ASSERT_EQ(result.exitCode, 0) << row.rate << result.err.toStdString();
        const QByteArray image = readAll(path(out + QStringLiteral("/disc.bin")));
        const auto* samples = reinterpret_cast<const std::int16_t*>(image.constData());
        const qsizetype frames = image.size() / 4;
        // The left channel's largest step between neighbouring frames in [first, end).
        const auto largestStep = [&](qsizetype first, qsizetype end) {
            int largest = 0;
            for (qsizetype frame = std::max<qsizetype>(first, 1); frame < end; ++frame)
                largest = std::max(largest, std::abs(samples[frame * 2] - samples[frame * 2 - 2]));
            return largest;
        };
        // Track 2 starts at 11:00, ten seconds into the disc.
        constexpr qsizetype Boundary = 10 * 44100;
        ASSERT_EQ(frames, 30 * 44100);
        const int inside = std::max(largestStep(1000, Boundary - 1000),
                                    largestStep(Boundary + 1000, frames - 1000));
        EXPECT_GT(inside, 200) << row.rate;
        EXPECT_LE(largestStep(Boundary - 2, Boundary + 200), inside) << row.rate;
    }
}

// A signal while cd-image works (SIGTERM from a session's end, SIGINT for Ctrl+C, SIGHUP
// when the terminal goes) stops it through its cancel, while it splits the stretch into
// tracks and while it writes the image: it ends with 128 plus the signal's number, and
// neither the cache nor the image folder keeps anything of it.
TEST_F(CliProcess, CdImageStoppedByASignalLeavesNothingBehind) {
    // Half an hour at 1 kHz: small here, long enough in CD format to be caught at work.
    fixtures_.writeWav(QStringLiteral("opnames/0803202610.wav"), 1000, 1, 30 * 60, 8);
    const QString out = path(QStringLiteral("cd"));
    ASSERT_TRUE(QDir().mkdir(out));
    const auto splitting = [this] {
        // A track folder with a track being written beside its lock.
        for (const QString& folder : cacheFolders())
            if (QDir(path(QStringLiteral("cache/zendarc/") + folder))
                    .entryList(QDir::Files | QDir::Hidden)
                    .size() > 1)
                return true;
        return false;
    };
    // The tracks are split and the image's disc is in its folder.
    const auto writing = [&out] { return QFileInfo::exists(out + QStringLiteral("/disc.ini")); };
    const struct {
        int signalNumber;
        bool duringWrite;
    } rows[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false},
                {SIGTERM, true},  {SIGINT, true},  {SIGHUP, true}};
    for (const auto& row : rows) {
        const std::string what =
            std::to_string(row.signalNumber) + (row.duringWrite ? " writing" : " splitting");
        QProcess process;
        start(process, words({"cd-image", "--from", "08-03-2026 10:00", "--to", "08-03-2026 10:30",
                              "--out", "cd", "--split", "15"}));
        const auto atWork =
            row.duringWrite ? std::function<bool()>(writing) : std::function<bool()>(splitting);
        while (!atWork() && !process.waitForFinished(2)) {
        }
        ASSERT_EQ(process.state(), QProcess::Running) << what;
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), row.signalNumber), 0);
        ASSERT_TRUE(process.waitForFinished(30'000)) << what;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(process.exitCode(), 128 + row.signalNumber) << what;
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                        .startsWith(QStringLiteral("zendarc-cli: afgebroken door signaal %1;")
                                        .arg(row.signalNumber)))
            << what;
        EXPECT_EQ(cacheFolders(), QStringList()) << what;
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << what;
    }
}

// A run killed outright leaves its track folder; the next run sweeps it away.
TEST_F(CliProcess, CdImageSweepsTheTracksOfAKilledRun) {
    fixtures_.writeWav(QStringLiteral("opnames/0803202610.wav"), 1000, 1, 30 * 60, 8);
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("cd")));
    QProcess process;
    start(process, words({"cd-image", "--from", "08-03-2026 10:00", "--to", "08-03-2026 10:30",
                          "--out", "cd", "--split", "15"}));
    while (cacheFolders().isEmpty() && !process.waitForFinished(2)) {
    }
    ASSERT_EQ(process.state(), QProcess::Running);
    process.kill();
    ASSERT_TRUE(process.waitForFinished(30'000));
    ASSERT_EQ(cacheFolders().size(), 1);

    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("cd2")));
    const Finished next = run(words({"cd-image", "--from", "04-03-2026 08:59:55", "--to",
                                     "04-03-2026 09:00:10", "--out", "cd2"}));
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(cacheFolders(), QStringList());
}

// A run killed outright while it writes the image leaves its disc description and its
// partial session in the image folder; the next run into that folder takes them away and
// writes its image there, where it would have refused the folder as holding an image.
TEST_F(CliProcess, CdImageSweepsTheImageFolderOfARunKilledWhileWriting) {
    fixtures_.writeWav(QStringLiteral("opnames/0803202610.wav"), 1000, 1, 30 * 60, 8);
    const QString out = path(QStringLiteral("cd"));
    ASSERT_TRUE(QDir().mkdir(out));
    QProcess process;
    start(process, words({"cd-image", "--from", "08-03-2026 10:00", "--to", "08-03-2026 10:30",
                          "--out", "cd", "--split", "15"}));
    while (!QFileInfo::exists(out + QStringLiteral("/session.part")) &&
           !process.waitForFinished(2)) {
    }
    ASSERT_EQ(process.state(), QProcess::Running);
    process.kill();
    ASSERT_TRUE(process.waitForFinished(30'000));
    ASSERT_TRUE(QFileInfo::exists(out + QStringLiteral("/disc.ini")));
    ASSERT_TRUE(QFileInfo::exists(out + QStringLiteral("/session.part")));

    const Finished next = run(words({"cd-image", "--from", "04-03-2026 08:59:55", "--to",
                                     "04-03-2026 09:00:10", "--out", "cd"}));
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("disc.bin"), QStringLiteral("disc.cue"),
                           QStringLiteral("disc.ini")}));
    EXPECT_EQ(readAll(path(QStringLiteral("cd/disc.bin"))).size(), 15 * 44100 * 4);
}

// A drive that reads the image back wrongly: the check fails, names the track, and the
// command fails with it.
TEST_F(CliProcess, CdImageFailsWhenTheReadBackDiffers) {
    fixtures_.writeWav(QStringLiteral("opnames/040320261059.wav"), 44100, 2, 60, 5);
    fixtures_.writeWav(QStringLiteral("opnames/0403202611.wav"), 44100, 2, 30, 6);
    // Track 2 starts at 11:00, ten seconds (750 sectors) into the disc.
    constexpr qint64 OneSecondIntoTrack2 = (750 + 75) * 2352;
    // The first fault changes a byte that is read, one byte past the first second of track 2, and
    // must be reported as a difference at 0:01.000. The second makes reading fail at sector 900,
    // two seconds into that track, and must be reported as not checked instead of as different.
    const struct {
        const char* folder;
        QString fault;
        const char* message;
    } rows[] = {
        {"kras", QStringLiteral("MisreadByte=%1").arg(OneSecondIntoTrack2 + 1),
         "De CD-image is niet goed geschreven: CD-controle mislukt: track 2 wijkt af vanaf "
         "0:01.000 in de track."},
        {"leesfout", QStringLiteral("ReadErrorAtSector=%1").arg(750 + 150),
         "De CD-image is niet goed geschreven: CD niet gecontroleerd: leesfout in track 2"},
    };
    for (const auto& row : rows) {
        const QString out = QString::fromLatin1(row.folder);
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(out));
        // The fault is set through a drive.ini in the output folder, so it has to be there before
        // the command runs. Its presence does not make the folder count as occupied.
        fixtures_.write(out + QStringLiteral("/drive.ini"),
                        (QStringLiteral("[Drive]\n") + row.fault + u'\n').toUtf8());
        const Finished result = run({QStringLiteral("cd-image"), QStringLiteral("--from"),
                                     QStringLiteral("04-03-2026 10:59:50"), QStringLiteral("--to"),
                                     QStringLiteral("04-03-2026 11:00:20"), QStringLiteral("--out"),
                                     out, QStringLiteral("--split"), QStringLiteral("10")});
        EXPECT_EQ(result.exitCode, 1) << row.folder << result.err.toStdString();
        EXPECT_TRUE(
            result.err.startsWith(QStringLiteral("zendarc-cli: ") + QString::fromUtf8(row.message)))
            << result.err.toStdString();
        // Other output may have been printed before the check failed, but the line that reports a
        // good check must not be there.
        EXPECT_FALSE(result.out.contains(QStringLiteral("CD gecontroleerd"))) << row.folder;
    }
}

TEST_F(CliProcess, CdImageWithoutSplitIsOneTrackWithoutTitles) {
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("cd")));
    // Across the files of 08:59 and 09:00, at 8 kHz mono: converted to CD format.
    const Finished result = run(words({"cd-image", "--from", "04-03-2026 08:59:55", "--to",
                                       "04-03-2026 09:00:10", "--out", "cd"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("(Disc-At-Once, 1 track)\n")));
    EXPECT_TRUE(result.out.endsWith(QStringLiteral("CD gecontroleerd: de track komt overeen\n")));
    const QByteArray sheet = readAll(path(QStringLiteral("cd/disc.cue")));
    EXPECT_EQ(sheet.count("TRACK"), 1);
    EXPECT_FALSE(sheet.contains("TITLE"));
    EXPECT_EQ(readAll(path(QStringLiteral("cd/disc.bin"))).size(), 15 * 44100 * 4);
}

// 09:00 has 30 s: the rest of its 5-minute track is silence, and the track after it, which
// no recording covers, is left out. Both are said.
TEST_F(CliProcess, CdImageSaysWhereSilenceIsAndWhichTracksAreLeftOut) {
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("cd")));
    const Finished result = run(words({"cd-image", "--from", "04-03-2026 09:00:20", "--to",
                                       "04-03-2026 09:05:10", "--out", "cd", "--split", "5"}));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err.toStdString(),
              "zendarc-cli: let op: van 04-03-2026 09:00:30.000+01:00 tot 04-03-2026 "
              "09:05:00.000+01:00 (00:04:30.000) is er geen opname; daar staat stilte op de CD.\n"
              "zendarc-cli: let op: van 04-03-2026 09:05:00.000+01:00 tot 04-03-2026 "
              "09:05:10.000+01:00 is er geen opname; die track is weggelaten.\n");
    EXPECT_TRUE(result.out.contains(QStringLiteral("(Disc-At-Once, 1 track)\n")));
    EXPECT_EQ(readAll(path(QStringLiteral("cd/disc.bin"))).size(), (4 * 60 + 40) * 44100 * 4);
}

TEST_F(CliProcess, CdImageRefusalsLeaveTheFolderAsItWas) {
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("cd")));
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("vol")));
    fixtures_.write(QStringLiteral("vol/disc.cue"), "FILE \"disc.bin\" BINARY\n");
    // At 1 kHz, so that 81 minutes stay a small file.
    fixtures_.writeWav(QStringLiteral("opnames/0503202610.wav"), 1000, 1, 81 * 60, 7);
    const struct {
        QStringList arguments;
        int exitCode;
        const char* message;
    } rows[] = {
        {words({"cd-image", "--from", "04-03-2026 08:59:55", "--to", "04-03-2026 09:00:10"}), 2,
         "cd-image heeft --from, --to en --out nodig. Zie zendarc-cli --help."},
        {words({"cd-image", "--from", "04-03-2026 08:59:55", "--to", "04-03-2026 09:00:10", "--out",
                "cd", "--split", "7"}),
         2, "--split is 5, 10 of 15 (minuten per track), niet \"7\"."},
        {words({"cd-image", "--from", "04-03-2026 08:59:55", "--to", "04-03-2026 09:00:10", "--out",
                "cd", "--evidence"}),
         2, "Onbekende optie \"--evidence\". Zie zendarc-cli --help."},
        {words({"cd-image", "--from", "31-02-2026 08:00", "--to", "04-03-2026 09:00:10", "--out",
                "cd"}),
         3, "\"31-02-2026 08:00\" is geen geldige datum en tijd"},
        {words({"cd-image", "--from", "04-03-2026 00:00", "--to", "04-03-2026 09:00", "--out", "cd",
                "--split", "5"}),
         3,
         "Dat worden 108 tracks; een CD heeft er ten hoogste 99. Kies langere tracks (--split) "
         "of een korter tijdvak."},
        // 81 minutes of audio in six tracks: more than one disc holds.
        {words({"cd-image", "--from", "05-03-2026 10:00", "--to", "05-03-2026 11:21", "--out", "cd",
                "--split", "15"}),
         3,
         "Dat is 01:21:00.000 audio; op één CD past ten hoogste 01:19:57.946. Kies een korter "
         "tijdvak, of schrijf het in delen: elk deel met zijn eigen --from, --to en --out."},
        {words(
             {"cd-image", "--from", "04-03-2026 08:10", "--to", "04-03-2026 08:20", "--out", "cd"}),
         4,
         "Er is geen opname van 04-03-2026 08:10:00.000+01:00 tot 04-03-2026 08:20:00.000+01:00."},
        {words({"cd-image", "--from", "04-03-2026 08:59:55", "--to", "04-03-2026 09:00:10", "--out",
                "nergens"}),
         5, "De map "},
        {words({"cd-image", "--from", "04-03-2026 08:59:55", "--to", "04-03-2026 09:00:10", "--out",
                "vol"}),
         5, "De map "},
        {words({"cd-image", "--from", "04-03-2026 08:59:55", "--to", "04-03-2026 09:00:10", "--out",
                "/proc"}),
         5, "In de map /proc kan niet geschreven worden."},
    };
    for (const auto& row : rows) {
        const Finished result = run(row.arguments);
        const std::string what = row.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.exitCode, row.exitCode) << what << "\n" << result.err.toStdString();
        EXPECT_TRUE(
            result.err.startsWith(QStringLiteral("zendarc-cli: ") + QString::fromUtf8(row.message)))
            << what << "\n"
            << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << what;
    }
    EXPECT_TRUE(QDir(path(QStringLiteral("cd"))).isEmpty());
    EXPECT_EQ(QDir(path(QStringLiteral("vol"))).entryList(QDir::Files),
              QStringList{QStringLiteral("disc.cue")});
    EXPECT_EQ(cacheFolders(), QStringList());
}

} // namespace

namespace {

// Every target an export may not write: each is refused with exit code 5 before anything is
// written, and what stood there stands as it was.
TEST_F(CliProcess, ExportNeverWritesIntoTheArchiveOrOverWhatIsNoRegularFile) {
    const QString recordings = path(QStringLiteral("opnames"));
    const QString otherHour = recordings + QStringLiteral("/0403202609.wav");
    const QByteArray otherHourBytes = [&] {
        QFile file(otherHour);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("uit")));
    const QString pipe = path(QStringLiteral("uit/pijp.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path(QStringLiteral("uit/null.wav"))));
    ASSERT_TRUE(QFile::link(recordings, path(QStringLiteral("archief"))));
    const struct {
        QString target;
        const char* messageStart;
    } rows[] = {
        {otherHour, "Het bestand "},
        {recordings + QStringLiteral("/nieuw.wav"), ""},
        {path(QStringLiteral("archief/nieuw.wav")), ""},
        {pipe, ""},
        {path(QStringLiteral("uit/null.wav")), ""},
    };
    for (const auto& row : rows) {
        const Finished result = run({QStringLiteral("export"), QStringLiteral("--from"),
                                     QStringLiteral("04-03-2026 08:00:01"), QStringLiteral("--to"),
                                     QStringLiteral("04-03-2026 08:00:03"), QStringLiteral("-o"),
                                     row.target, QStringLiteral("--evidence")});
        EXPECT_EQ(result.exitCode, 5) << row.target.toStdString() << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("zendarc-cli: ") +
                                          QString::fromLatin1(row.messageStart)))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("er is niets geschreven")))
            << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    QFile file(otherHour);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), otherHourBytes);
    EXPECT_EQ(QDir(recordings).entryList(QDir::Files | QDir::Hidden).size(), 5);
    EXPECT_TRUE(QFileInfo(pipe).isReadable() && !QFileInfo(pipe).isFile());
    EXPECT_EQ(
        QDir(path(QStringLiteral("uit"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList{QStringLiteral("null.wav"), QStringLiteral("pijp.wav")}));
}

// A damaged stretch in the middle of an MP3 is never written over as if nothing happened:
// the export fails, names the clock times it could not read, and leaves nothing.
TEST_F(CliProcess, ExportAcrossADamagedRecordingFailsAndNamesWhere) {
    const QString source = path(QStringLiteral("bron.wav"));
    fixtures_.writeWav(QStringLiteral("bron.wav"), 44100, 2, 120, 7);
    const QString mp3 = fixtures_.encode(QStringLiteral("opnames/0503202610.mp3"), source,
                                         {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                          QStringLiteral("-b:a"), QStringLiteral("128k")});
    ASSERT_FALSE(mp3.isEmpty());
    QFile file(mp3);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    for (qsizetype i = bytes.size() / 3; i < bytes.size() / 2; ++i)
        bytes[i] = char((i * 7919) & 0xff);
    file.seek(0);
    file.write(bytes);
    file.close();
    const Finished result = run(words({"export", "--from", "05-03-2026 10:00:10", "--to",
                                       "05-03-2026 10:01:50", "-o", "fragment.wav", "--evidence"}));
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(
        QStringLiteral("zendarc-cli: Het fragment is niet geschreven: de opname kon van 10:0")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("niet gelezen worden")));
    EXPECT_TRUE(result.out.isEmpty());
    for (const char* name : {"fragment.wav", "fragment.txt", "fragment.sha256"})
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(
        QDir(fixtures_.folder()).entryList({QStringLiteral(".zendarc-*")}, QDir::Hidden).isEmpty());
}

// A recordings folder the user may not read, and recordings that cannot be read, are said
// as such: not as a day or a stretch without recordings.
TEST_F(CliProcess, AnUnreadableFolderOrRecordingIsNotAnEmptyArchive) {
    const QString folder = path(QStringLiteral("opnames"));
    const QString exportArguments[] = {QStringLiteral("export"),
                                       QStringLiteral("--from"),
                                       QStringLiteral("04-03-2026 09:30"),
                                       QStringLiteral("--to"),
                                       QStringLiteral("04-03-2026 09:31"),
                                       QStringLiteral("-o"),
                                       QStringLiteral("a.wav")};
    const QStringList exportClip(std::begin(exportArguments), std::end(exportArguments));
    const QString refused =
        QStringLiteral("zendarc-cli: De opnamemap %1 kan niet gelezen worden: geen toegang "
                       "(RecPath in %2).\n")
            .arg(folder, path(QStringLiteral("zendarc.ini")));
    for (const QFile::Permissions withheld :
         {QFile::Permissions(QFile::ReadOther), QFile::Permissions(QFile::ExeOther)}) {
        QFile::setPermissions(folder, (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadOther | QFile::ExeOther) &
                                          ~withheld);
        for (const QStringList& arguments : {words({"timeline", "04-03-2026"}), exportClip}) {
            const Finished result = runUnprivileged(arguments);
            EXPECT_EQ(result.exitCode, 6) << arguments.join(u' ').toStdString();
            EXPECT_EQ(result.err.toStdString(), refused.toStdString());
            EXPECT_TRUE(result.out.isEmpty());
        }
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);

    // The only recording of 09:30 is damaged; one the user may not read fails the same way.
    const Finished damaged = run(exportClip);
    EXPECT_EQ(damaged.exitCode, 1) << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.startsWith(
        QStringLiteral("zendarc-cli: De opname van het gekozen tijdvak kan niet gelezen worden: "
                       "040320260930.mp3: ")))
        << damaged.err.toStdString();
    QFile::remove(path(QStringLiteral("opnames/040320260930.mp3")));
    recording(QStringLiteral("040320260930.wav"), 120, 5);
    QFile::setPermissions(path(QStringLiteral("opnames/040320260930.wav")), QFile::ReadOwner);
    const Finished locked = runUnprivileged(exportClip);
    EXPECT_EQ(locked.exitCode, 1) << locked.err.toStdString();
    EXPECT_TRUE(locked.err.startsWith(
        QStringLiteral("zendarc-cli: De opname van het gekozen tijdvak kan niet gelezen worden: "
                       "040320260930.wav: ")))
        << locked.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.wav"))));
    // A day whose every recording is unreadable.
    for (const char* name :
         {"0403202608.1.wav", "0403202608.2.wav", "040320260859.wav", "0403202609.wav"})
        QFile::setPermissions(path(QStringLiteral("opnames/") + QString::fromLatin1(name)),
                              QFile::ReadOwner);
    const Finished day = runUnprivileged(words({"timeline", "04-03-2026"}));
    EXPECT_EQ(day.exitCode, 1) << day.err.toStdString();
    EXPECT_TRUE(day.err.endsWith(
        QStringLiteral("zendarc-cli: Geen van de opnames op 04-03-2026 kan gelezen worden.\n")))
        << day.err.toStdString();
    EXPECT_EQ(day.err.count(QStringLiteral("zendarc-cli: onleesbaar: ")), 5);
}

// Results that do not reach standard output are a failure that is said, not a success.
TEST_F(CliProcess, LostStandardOutputIsAFailure) {
    const QString command = QStringLiteral("./zendarc-cli timeline 04-03-2026 %1");
    const struct {
        const char* redirection;
        const char* reason;
    } rows[] = {{">&-", "de standaarduitvoer is gesloten"}, {">/dev/full", "de schijf is vol"}};
    for (const auto& row : rows) {
        const Finished result = runShell(command.arg(QString::fromLatin1(row.redirection)));
        EXPECT_EQ(result.exitCode, 1) << row.redirection;
        EXPECT_EQ(result.err.toStdString(), "zendarc-cli: De uitvoer kon niet geschreven worden: " +
                                                std::string(row.reason) + ".\n");
    }
    // A closed standard output is no place for a file the command opens: the export's clip
    // stays a file of its own.
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("uit")));
    const Finished exported = runShell(
        QStringLiteral("./zendarc-cli export --from '04-03-2026 09:00' --to '04-03-2026 09:00:10' "
                       "-o uit/a.wav --evidence >&-"));
    EXPECT_EQ(exported.exitCode, 1) << exported.err.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("uit/a.wav"))).size() > 44);
}

// A disk that is full, or a file that grows past its limit, is told in Dutch; the system's
// words are for the line after it.
TEST_F(CliProcess, AFailedWriteGivesItsReasonInDutch) {
    const Finished result = runShell(QStringLiteral(
        "trap '' XFSZ; ulimit -f 8; exec ./zendarc-cli export --from '04-03-2026 08:59' "
        "--to '04-03-2026 09:00:30' -o groot.wav"));
    EXPECT_EQ(result.exitCode, 5) << result.err.toStdString();
    const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.err.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("zendarc-cli: Het bestand kon niet volledig geschreven "
                                       "worden: het bestand wordt te groot voor dit "
                                       "bestandssysteem"));
    EXPECT_TRUE(lines[1].contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << lines[1].toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("groot.wav"))));
}

// An archive index that cannot be opened is said in the program's words only.
TEST_F(CliProcess, AnIndexThatCannotBeOpenedIsSaidWithoutQtsWarnings) {
    ASSERT_EQ(run(words({"hours", "04-03-2026"})).exitCode, 0);
    QDir index(path(QStringLiteral("cache/zendarc")));
    const QStringList files = index.entryList({QStringLiteral("index-*.sqlite")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    for (const QString& name : index.entryList({QStringLiteral("index-*")}, QDir::Files))
        index.remove(name);
    ASSERT_TRUE(index.mkdir(files.first()));
    const Finished result = run(words({"hours", "04-03-2026"}));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("zendarc-cli: De index (")))
        << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("QSql"))) << result.err.toStdString();
}

// The proof of origin belongs to one clip: an export over a clip without --evidence takes
// the old proof away, and an export with it replaces clip and proof together.
TEST_F(CliProcess, AnExportOverAClipNeverLeavesTheOldProofBesideIt) {
    const auto exportTo = [&](const char* to, bool evidence) {
        QStringList arguments =
            words({"export", "--from", "04-03-2026 08:00:01", "--to", to, "-o", "fragment.wav"});
        if (evidence)
            arguments << QStringLiteral("--evidence");
        return run(arguments);
    };
    ASSERT_EQ(exportTo("04-03-2026 08:00:03", true).exitCode, 0);
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("fragment.sha256"))));
    const Finished replaced = exportTo("04-03-2026 08:00:05", true);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    QString output;
    EXPECT_TRUE(ClipFixtures::run(QStringLiteral("sha256sum"),
                                  {QStringLiteral("-c"), QStringLiteral("fragment.sha256")},
                                  &output, fixtures_.folder()))
        << output.toStdString();
    const Finished bare = exportTo("04-03-2026 08:00:04", false);
    ASSERT_EQ(bare.exitCode, 0) << bare.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("fragment.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("fragment.sha256"))));
    EXPECT_EQ(ClipFixtures::read(path(QStringLiteral("fragment.wav"))).frames, 3 * 8000);
}

// SIGINT, SIGTERM and SIGHUP end a running export through its cancel path: the exit status
// tells the signal, and neither the clip nor its hidden part stays. A part left by a run that
// was killed outright is swept by the next export into that folder; one that a writer still
// holds is not.
TEST_F(CliProcess, ASignalEndsAnExportAndLeavesNothingBehind) {
    for (const char* hour : {"0603202610.wav", "0603202611.wav", "0603202612.wav"})
        fixtures_.writeWav(QStringLiteral("opnames/") + QString::fromLatin1(hour), 44100, 2, 3600,
                           3);
    ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("uit")));
    const QString out = path(QStringLiteral("uit"));
    const auto parts = [&out] {
        return QDir(out).entryList({QStringLiteral(".zendarc-*.part")}, QDir::Files | QDir::Hidden);
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Amsterdam"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(fixtures_.folder());
        process.start(program(), words({"export", "--from", "06-03-2026 10:00", "--to",
                                        "06-03-2026 13:00", "-o", "uit/drie-uur.wav"}));
        ASSERT_TRUE(process.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (parts().isEmpty() && process.state() == QProcess::Running &&
               waited.elapsed() < 30'000)
            QThread::msleep(1);
        ASSERT_EQ(process.state(), QProcess::Running) << "the export ended before the signal";
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(30'000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_TRUE(
            QString::fromUtf8(process.readAllStandardError())
                .startsWith(QStringLiteral("zendarc-cli: afgebroken door signaal %1").arg(signal)));
        EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty()) << signal;
    }

    // A killed run's part, old enough not to be one a writer is just creating.
    const QString abandoned = out + QStringLiteral("/.zendarc-verlaten.part");
    const QString held = out + QStringLiteral("/.zendarc-bezet.part");
    for (const QString& name : {abandoned, held}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                         QFileDevice::FileModificationTime);
    }
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const Finished result = run(words({"export", "--from", "04-03-2026 08:00:01", "--to",
                                       "04-03-2026 08:00:02", "-o", "uit/kort.wav"}));
    ::close(holder);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(abandoned));
    EXPECT_TRUE(QFile::exists(held));
}

// Two recordings of ten minutes at 10:00 and 10:10, large enough for the test to change the
// second while an export of both runs: when the export's hidden part appears in its folder,
// the second has not been decoded yet.
class CliSourceChange : public CliProcess {
protected:
    static constexpr int Rate = 44100;
    static constexpr qint64 FrameBytes = 4;
    static constexpr qint64 TenMinutes = 10 * 60;

    void SetUp() override {
        CliProcess::SetUp();
        fixtures_.writeWav(QStringLiteral("opnames/0903202610.wav"), Rate, 2, TenMinutes, 21);
        second_ =
            fixtures_.writeWav(QStringLiteral("opnames/090320261010.wav"), Rate, 2, TenMinutes, 22);
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("uit")));
    }

    // Runs the export and calls change() once its part is in the folder.
    Finished exportWhile(const std::function<void()>& change, bool evidence) {
        const QString out = path(QStringLiteral("uit"));
        QStringList arguments = words({"export", "--from", "09-03-2026 10:00", "--to",
                                       "09-03-2026 10:20", "-o", "uit/fragment.wav"});
        if (evidence)
            arguments << QStringLiteral("--evidence");
        QProcess process;
        start(process, arguments);
        Finished result;
        if (!process.waitForStarted())
            return result;
        while (QDir(out)
                   .entryList({QStringLiteral(".zendarc-*.part")}, QDir::Files | QDir::Hidden)
                   .isEmpty() &&
               !process.waitForFinished(1)) {
        }
        if (process.state() != QProcess::Running)
            return result;
        change();
        if (!process.waitForFinished(120'000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Cuts the second recording to its first four minutes.
    void truncateSecond() const {
        QFile file(second_);
        const qint64 header = file.size() - TenMinutes * Rate * FrameBytes;
        ASSERT_TRUE(file.resize(header + 4 * 60 * Rate * FrameBytes));
    }

    QString second_;
};

// A proof names the bytes its clip came from or is not written: a source replaced, rewritten
// (its modification time set back) or cut while the export runs fails the export, naming the
// file, and leaves nothing in the target's folder.
TEST_F(CliSourceChange, ASourceThatChangesDuringAnExportWithProofFailsIt) {
    const QString other = fixtures_.writeWav(QStringLiteral("ander.wav"), Rate, 2, TenMinutes, 23);
    const struct {
        const char* what;
        std::function<void()> change;
    } rows[] = {
        {"replaced by a file of the same length",
         [&] { ASSERT_EQ(::rename(QFile::encodeName(other), QFile::encodeName(second_)), 0); }},
        {"rewritten in place, its time set back",
         [&] {
             QFile file(second_);
             const QDateTime modified = QFileInfo(second_).lastModified();
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.seek(file.size() / 2));
             file.write(QByteArray(1 << 20, '\x55'));
             ASSERT_TRUE(file.flush());
             ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
         }},
        {"cut short", [&] { truncateSecond(); }},
    };
    for (const auto& row : rows) {
        const Finished result = exportWhile(row.change, true);
        EXPECT_EQ(result.exitCode, 1) << row.what << "\n" << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith(
            QStringLiteral("zendarc-cli: Het bronbestand %1 is veranderd terwijl het fragment "
                           "eruit gemaakt werd; ")
                .arg(second_)))
            << row.what << "\n"
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral(" Er is niets geschreven.\n")))
            << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << row.what;
        EXPECT_EQ(QDir(path(QStringLiteral("uit")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << row.what;
        fixtures_.writeWav(QStringLiteral("opnames/090320261010.wav"), Rate, 2, TenMinutes, 22);
    }
}

// Without a proof the clip is written, with silence where the cut file no longer delivered:
// the stretch is named with its clock times and its cause, and the exit code says that the
// clip is incomplete. Where the silence starts is read from the cut file itself.
TEST_F(CliSourceChange, ASourceCutDuringAnExportLeavesAnIncompleteClipThatSaysWhere) {
    const Finished result = exportWhile([&] { truncateSecond(); }, false);
    const PcmContents cut = ClipFixtures::read(second_);
    ASSERT_EQ(cut.sampleRate, Rate);
    const qint64 keptMillis = cut.frames * 1000 / Rate;
    const QDateTime silenceFrom =
        QDateTime(QDate(2026, 3, 9), QTime(10, 10), QTimeZone("Europe/Amsterdam"))
            .addMSecs(keptMillis);
    const qint64 silentMillis = (10 * 60 * 1000) - keptMillis;
    EXPECT_EQ(result.exitCode, 7) << result.err.toStdString();
    EXPECT_EQ(result.err.toStdString(),
              QStringLiteral("zendarc-cli: let op: 090320261010.wav eindigde te vroeg (%1 monsters "
                             "minder dan verwacht); van %2+01:00 tot 09-03-2026 "
                             "10:20:00.000+01:00 (%3) staat stilte in het fragment.\n"
                             "zendarc-cli: het fragment is onvolledig: %3 ervan is stilte.\n")
                  .arg(silentMillis * Rate / 1000)
                  .arg(silenceFrom.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz")),
                       QTime(0, 0)
                           .addMSecs(static_cast<int>(silentMillis))
                           .toString(QStringLiteral("HH:mm:ss.zzz")))
                  .toStdString());
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("Geschreven: ")));
    // Every moment keeps its place: what the cut file still holds at 10:10, silence after it.
    const PcmContents clip = ClipFixtures::read(path(QStringLiteral("uit/fragment.wav")));
    ASSERT_EQ(clip.frames, 2 * TenMinutes * Rate);
    const std::int64_t tenTen = TenMinutes * Rate;
    EXPECT_TRUE(ClipFixtures::frames(clip, tenTen, tenTen + cut.frames) == cut.samples);
    const std::vector<std::int16_t> after =
        ClipFixtures::frames(clip, tenTen + cut.frames, clip.frames);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t v) { return v == 0; }));
}

} // namespace

// An hour of two files, 20 s of a 1 kHz sine at -20 dBFS and 20 s at -30 dBFS (mono, so -23
// and -33 LUFS): measured where the index has nothing, from the index once it has, gated as
// one either way (-25.6 LUFS, where an average of the two would say -28), and in the proof
// of origin of a clip from it.
TEST_F(CliProcess, LoudnessOfAStretchIsMeasuredOrTakenFromTheIndex) {
    fixtures_.writeSine(QStringLiteral("opnames/0403202611.1.wav"), 8000, 20, 1000, 3277);
    fixtures_.writeSine(QStringLiteral("opnames/0403202611.2.wav"), 8000, 20, 1000, 1036);
    dateRecordingsAnHourBack();
    const QStringList hour =
        words({"loudness", "--from", "04-03-2026 11:00", "--to", "04-03-2026 12:00", "--json"});
    const auto figures = [](const Finished& finished) {
        return QJsonDocument::fromJson(finished.out.toUtf8()).object();
    };

    const Finished measured = run(hour);
    ASSERT_EQ(measured.exitCode, 0) << measured.err.toStdString();
    EXPECT_NEAR(figures(measured)[QStringLiteral("integratedLufs")].toDouble(), -25.6, 0.1);
    EXPECT_NEAR(figures(measured)[QStringLiteral("rangeLu")].toDouble(), 10.0, 1.0);
    EXPECT_NEAR(figures(measured)[QStringLiteral("truePeakDbtp")].toDouble(), -20.0, 0.2);
    EXPECT_EQ(figures(measured)[QStringLiteral("measured")].toArray().size(), 2);

    const Finished hours = run(words({"hours", "04-03-2026", "--json"}));
    ASSERT_EQ(hours.exitCode, 0) << hours.err.toStdString();
    const QJsonObject eleven = figures(hours)[QStringLiteral("hours")]
                                   .toArray()[11]
                                   .toObject()[QStringLiteral("loudness")]
                                   .toObject();
    EXPECT_NEAR(eleven[QStringLiteral("integratedLufs")].toDouble(), -25.6, 0.1);

    const Finished indexed = run(hour);
    ASSERT_EQ(indexed.exitCode, 0) << indexed.err.toStdString();
    EXPECT_EQ(figures(indexed)[QStringLiteral("fromIndex")].toArray().size(), 2);
    EXPECT_TRUE(figures(indexed)[QStringLiteral("measured")].toArray().isEmpty());
    EXPECT_NEAR(figures(indexed)[QStringLiteral("integratedLufs")].toDouble(),
                figures(measured)[QStringLiteral("integratedLufs")].toDouble(), 0.05);

    // Part of a recording is measured, never taken from its whole.
    const Finished part =
        run(words({"loudness", "--from", "04-03-2026 11:00:25", "--to", "04-03-2026 11:00:35"}));
    ASSERT_EQ(part.exitCode, 0) << part.err.toStdString();
    EXPECT_TRUE(part.out.contains(QStringLiteral("Geïntegreerd: \u221233,0 LUFS")))
        << part.out.toStdString();
    EXPECT_TRUE(part.out.contains(QStringLiteral("Gemeten: 0403202611.2.wav")))
        << part.out.toStdString();

    EXPECT_EQ(
        run(words({"loudness", "--from", "04-03-2026 13:00", "--to", "04-03-2026 14:00"})).exitCode,
        4);

    const Finished exported =
        run(words({"export", "--from", "04-03-2026 11:00:02", "--to", "04-03-2026 11:00:12", "-o",
                   "fragment.wav", "--evidence"}));
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QFile proof(path(QStringLiteral("fragment.txt")));
    ASSERT_TRUE(proof.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(proof.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Fragment luidheid: \u221223,0 LUFS")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fragment luidheidsbereik: 0,0 LU")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fragment ware piek: \u221220,0 dBTP")))
        << text.toStdString();
}
