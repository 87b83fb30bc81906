// The proof of origin beside a clip: `sha256sum -c` accepts its checksum file and refuses a
// changed clip, and the Dutch text holds every field with the right value, checked against
// the files themselves and an independent `sha256sum`.
#include "clip/Evidence.h"

#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "files/FileNames.h"
#include "files/ReplacingFile.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

using namespace timeline;

namespace {

Instant at(const char* dateTime) {
    return *parseDateTime(QString::fromLatin1(dateTime), Amsterdam);
}

QString sha256sum(const QString& file) {
    QString output;
    ClipFixtures::run(QStringLiteral("sha256sum"), {file}, &output);
    return output.section(u' ', 0, 0);
}

std::map<QString, QString> fields(const QString& text) {
    std::map<QString, QString> result;
    for (const QString& line : text.split(u'\n')) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0)
            result[line.left(colon)] = line.mid(colon + 2);
    }
    return result;
}

struct Written {
    clip::EvidenceRequest request;
    std::optional<zendarc::Result<clip::WrittenClip>> clip;
    std::optional<zendarc::Result<clip::WrittenEvidence>> evidence;
};

// The clip, and its evidence when the clip was written.
Written exportWithEvidence(const ClipFixtures& fixtures, const QString& name, const char* from,
                           const char* to) {
    Written written;
    written.request.station = QStringLiteral("Radio Zuid");
    written.request.requestedFrom = at(from);
    written.request.requestedTo = at(to);
    written.request.preroll = 2 * NanosPerSecond;
    written.request.postroll = 1500 * NanosPerMillisecond;
    written.request.exportedAt =
        QDateTime(QDate(2026, 12, 18), QTime(19, 5, 7), QTimeZone("Europe/Amsterdam"));
    written.request.user = QStringLiteral("redactie");
    written.request.host = QStringLiteral("studio-2");
    written.request.version = QStringLiteral("1.2.0");
    clip::DecoderDurationSource durations;
    const TimelineBuilder builder(fixtures.folder(), durations, Amsterdam);
    const Timeline range = builder.build(written.request.requestedFrom - written.request.preroll,
                                         written.request.requestedTo + written.request.postroll);
    ReplacingFile staged(FileNames::toPath(fixtures.path(name)));
    written.clip = clip::ClipExporter().write(range, staged, Amsterdam);
    if (*written.clip && staged.commit())
        written.evidence = clip::writeEvidence(written.request, **written.clip, Amsterdam);
    return written;
}

TEST(Evidence, ChecksumsVerifyWithSha256sumAndCatchAChange) {
    for (const char* name : {"fragment.wav", "met spatie\\en schuine streep.WAV"}) {
        ClipFixtures fixtures;
        fixtures.writeWav(QStringLiteral("040320260859.wav"), 8000, 2, 60, 1);
        fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 2, 60, 2);
        const Written written = exportWithEvidence(fixtures, QString::fromUtf8(name),
                                                   "04-03-2026 08:59:55", "04-03-2026 09:00:05");
        ASSERT_TRUE(*written.clip) << written.clip->message();
        ASSERT_TRUE(*written.evidence) << written.evidence->message();
        const QString sums = QFileInfo((*written.evidence)->paths.checksums).fileName();
        QString output;
        EXPECT_TRUE(ClipFixtures::run(QStringLiteral("sha256sum"), {QStringLiteral("-c"), sums},
                                      &output, fixtures.folder()))
            << name << ": " << output.toStdString();
        EXPECT_EQ(output.count(QStringLiteral(": OK")), 2) << output.toStdString();

        QFile clipFile((*written.clip)->target);
        ASSERT_TRUE(clipFile.open(QIODevice::Append));
        clipFile.write("x");
        clipFile.close();
        EXPECT_FALSE(ClipFixtures::run(QStringLiteral("sha256sum"), {QStringLiteral("-c"), sums},
                                       &output, fixtures.folder()))
            << name;
    }
}

TEST(Evidence, TheTextHoldsEveryFieldWithItsValue) {
    ClipFixtures fixtures;
    const QString first = fixtures.writeWav(QStringLiteral("040320260859.wav"), 8000, 2, 58, 1);
    fixtures.write(QStringLiteral("04032026085958.wav"), "geen geluid");
    const QString third = fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 2, 60, 3);
    const Written written = exportWithEvidence(fixtures, QStringLiteral("fragment.wav"),
                                               "04-03-2026 08:59:50", "04-03-2026 09:00:10");
    ASSERT_TRUE(*written.clip) << written.clip->message();
    ASSERT_TRUE(*written.evidence) << written.evidence->message();
    const clip::WrittenEvidence& evidence = **written.evidence;
    EXPECT_EQ(evidence.paths.text, fixtures.path(QStringLiteral("fragment.txt")));
    EXPECT_EQ(evidence.paths.checksums, fixtures.path(QStringLiteral("fragment.sha256")));

    QFile textFile(evidence.paths.text);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(textFile.readAll());
    auto got = fields(text);
    const auto modified = [](const QString& file) {
        return dateTimeText(QFileInfo(file).lastModified().toMSecsSinceEpoch() *
                                NanosPerMillisecond,
                            Amsterdam) +
               QStringLiteral(" (UTC+01:00)");
    };
    const std::map<QString, QString> expected = {
        {QStringLiteral("Zender"), QStringLiteral("Radio Zuid")},
        {QStringLiteral("Datum"), QStringLiteral("04-03-2026")},
        {QStringLiteral("Begin"), QStringLiteral("04-03-2026 08:59:48.000 (UTC+01:00)")},
        {QStringLiteral("Einde"), QStringLiteral("04-03-2026 09:00:11.500 (UTC+01:00)")},
        {QStringLiteral("Lengte"), QStringLiteral("00:00:23.500")},
        {QStringLiteral("Gevraagd begin"), QStringLiteral("04-03-2026 08:59:50.000 (UTC+01:00)")},
        {QStringLiteral("Gevraagd einde"), QStringLiteral("04-03-2026 09:00:10.000 (UTC+01:00)")},
        {QStringLiteral("Voorloop"), QStringLiteral("2,000 s")},
        {QStringLiteral("Naloop"), QStringLiteral("1,500 s")},
        {QStringLiteral("Fragment"), QStringLiteral("fragment.wav")},
        {QStringLiteral("Fragment grootte"),
         QString::number(QFileInfo((*written.clip)->target).size()) + QStringLiteral(" bytes")},
        {QStringLiteral("Fragment opmaak"),
         QStringLiteral("WAV, 16 bits PCM, 8000 Hz, 2 kanalen, 188000 monsters per kanaal")},
        {QStringLiteral("Fragment SHA-256"), sha256sum((*written.clip)->target)},
        {QStringLiteral("Bron 1"), QStringLiteral("040320260859.wav")},
        {QStringLiteral("Bron 1 pad"), first},
        {QStringLiteral("Bron 1 grootte"),
         QString::number(QFileInfo(first).size()) + QStringLiteral(" bytes")},
        {QStringLiteral("Bron 1 gewijzigd"), modified(first)},
        {QStringLiteral("Bron 1 SHA-256"), sha256sum(first)},
        {QStringLiteral("Bron 1 gebruikt"),
         QStringLiteral("04-03-2026 08:59:48.000 (UTC+01:00) tot 04-03-2026 08:59:58.000 "
                        "(UTC+01:00)")},
        {QStringLiteral("Bron 2"), QStringLiteral("0403202609.wav")},
        {QStringLiteral("Bron 2 pad"), third},
        {QStringLiteral("Bron 2 grootte"),
         QString::number(QFileInfo(third).size()) + QStringLiteral(" bytes")},
        {QStringLiteral("Bron 2 gewijzigd"), modified(third)},
        {QStringLiteral("Bron 2 SHA-256"), sha256sum(third)},
        {QStringLiteral("Bron 2 gebruikt"),
         QStringLiteral("04-03-2026 09:00:00.000 (UTC+01:00) tot 04-03-2026 09:00:11.500 "
                        "(UTC+01:00)")},
        {QStringLiteral("Onderbreking 1"),
         QStringLiteral(
             "04-03-2026 08:59:58.000 (UTC+01:00) tot 04-03-2026 09:00:00.000 "
             "(UTC+01:00), 00:00:02.000 stilte ingevoegd (onleesbaar: 04032026085958.wav: "
             "Het bestand kan niet geopend worden: het is geen geluidsbestand van een "
             "soort die het programma kent (wav, mp3, mp2, mp1, mpeg, ogg, mpc, mp+ "
             "of wma), of het is beschadigd.)")},
        {QStringLiteral("Gemaakt op"), QStringLiteral("18-12-2026 19:05:07.000 (UTC+01:00)")},
        {QStringLiteral("Gebruiker"), QStringLiteral("redactie")},
        {QStringLiteral("Computer"), QStringLiteral("studio-2")},
        {QStringLiteral("Programma"), QStringLiteral("Zendarc 1.2.0")},
    };
    for (const auto& [field, value] : expected) {
        EXPECT_EQ(got[field].toStdString(), value.toStdString()) << field.toStdString();
        got.erase(field);
    }
    EXPECT_TRUE(got.empty()) << "unexpected field " << got.begin()->first.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Controlegegevens van een geluidsfragment\n")));
}

// The clip stays; the failure names the evidence file for the user and gives the system's
// reason with the path for the log.
TEST(Evidence, AnEvidenceFileThatCannotBeWrittenIsNamedWithTheSystemsReason) {
    ClipFixtures fixtures;
    fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 2, 60, 1);
    ASSERT_TRUE(QDir(fixtures.folder()).mkpath(QStringLiteral("fragment.txt/bezet")));
    const Written written = exportWithEvidence(fixtures, QStringLiteral("fragment.wav"),
                                               "04-03-2026 09:00:10", "04-03-2026 09:00:20");
    ASSERT_TRUE(*written.clip) << written.clip->message();
    ASSERT_FALSE(*written.evidence);
    const QString textFile = fixtures.path(QStringLiteral("fragment.txt"));
    const zendarc::Failure& failure = written.evidence->failure();
    EXPECT_TRUE(QString::fromStdString(failure.message)
                    .startsWith(QStringLiteral("De controlegegevens %1 konden niet geschreven "
                                               "worden: ")
                                    .arg(textFile)))
        << failure.message;
    const std::string reason = std::strerror(EISDIR);
    EXPECT_EQ(failure.detail, (textFile + QStringLiteral(": ")).toStdString() + reason);
    EXPECT_TRUE(QFileInfo::exists(fixtures.path(QStringLiteral("fragment.wav"))));
    EXPECT_FALSE(QFileInfo::exists(fixtures.path(QStringLiteral("fragment.sha256"))));
}

TEST(Evidence, ChecksumLinesEscapeAsSha256sumDoes) {
    EXPECT_EQ(clip::checksumLine(QStringLiteral("ab"), QStringLiteral("a b.wav")),
              QStringLiteral("ab  a b.wav\n"));
    EXPECT_EQ(clip::checksumLine(QStringLiteral("ab"), QStringLiteral("a\\b\nc.wav")),
              QStringLiteral("\\ab  a\\\\b\\nc.wav\n"));
    EXPECT_EQ(clip::evidencePathsFor(QStringLiteral("/x/y.WAV")).text, QStringLiteral("/x/y.txt"));
    EXPECT_EQ(clip::evidencePathsFor(QStringLiteral("/x/y")).checksums,
              QStringLiteral("/x/y.sha256"));
}

} // namespace
