// The proof of origin beside a clip: `sha256sum -c` accepts its checksum file and refuses a
// changed clip, and the Dutch text holds every field with the right value, checked against
// the files themselves and an independent `sha256sum`.
#include "clip/Evidence.h"

#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "files/FileNames.h"
#include "files/PrintableName.h"
#include "files/ReplacingFile.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

using namespace timeline;

namespace {

// Reads the text as Amsterdam time. The result is dereferenced unchecked, so the text must be a
// valid date and time.
Instant at(const char* dateTime) {
    return *parseDateTime(QString::fromLatin1(dateTime), Amsterdam);
}

QString sha256sum(const QString& file) {
    QString output;
    ClipFixtures::run(QStringLiteral("sha256sum"), {file}, &output);
    // A line for a name that sha256sum had to escape starts with a backslash.
    QString sum = output.section(u' ', 0, 0);
    if (sum.startsWith(u'\\'))
        sum.remove(0, 1);
    return sum;
}

// Splits each line at its first ": ", so a value may contain that pair again, as the reason of an
// interruption does after the file name. Times such as 08:59:48 hold no colon followed by a space
// and stay whole. Lines without the pair, such as the title, are left out, and a repeated name
// keeps its last value.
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
        {QStringLiteral("Volledig"),
         QStringLiteral("nee, er staat stilte in (zie de onderbrekingen)")},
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
    // The clip's loudness as measured while it was written; its values are the meter's tests'.
    const std::pair<const char*, const char*> loudness[] = {
        {"Fragment luidheid", "^\u2212\\d+,\\d LUFS \\(geïntegreerd, EBU R 128\\)$"},
        {"Fragment luidheidsbereik", "^\\d+,\\d LU$"},
        {"Fragment ware piek", "^\u2212?\\d+,\\d dBTP$"},
    };
    for (const auto& [field, pattern] : loudness) {
        const QString name = QString::fromUtf8(field);
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(pattern)).match(got[name]).hasMatch())
            << field << ": " << got[name].toStdString();
        got.erase(name);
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

// A recording that ends before the timeline's end for it (cut after the timeline was read):
// the proof says what came from it, checked against the cut file as libsndfile reads it,
// and names the silence after it with its clock times and its cause.
TEST(Evidence, ASourceThatEndedEarlyIsNamedForWhatCameFromIt) {
    ClipFixtures fixtures;
    fixtures.writeWav(QStringLiteral("040320260859.wav"), 8000, 2, 60, 1);
    fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 2, 60, 2);
    clip::DecoderDurationSource durations;
    const Timeline range = TimelineBuilder(fixtures.folder(), durations, Amsterdam)
                               .build(at("04-03-2026 08:59:50"), at("04-03-2026 09:00:30"));
    const QString cutFile = fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 2, 12, 2);
    ReplacingFile staged(FileNames::toPath(fixtures.path(QStringLiteral("fragment.wav"))));
    const auto written = clip::ClipExporter().write(range, staged, Amsterdam);
    ASSERT_TRUE(written) << written.message();
    ASSERT_TRUE(staged.commit());
    clip::EvidenceRequest request;
    request.requestedFrom = at("04-03-2026 08:59:50");
    request.requestedTo = at("04-03-2026 09:00:30");
    const auto evidence = clip::writeEvidence(request, *written, Amsterdam);
    ASSERT_TRUE(evidence) << evidence.message();
    QFile textFile(evidence->paths.text);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(textFile.readAll());
    const auto got = fields(text);

    const PcmContents cut = ClipFixtures::read(cutFile);
    const Instant cutEnd = at("04-03-2026 09:00:00") + cut.frames * NanosPerSecond / 8000;
    const QString cutText = dateTimeText(cutEnd, Amsterdam) + QStringLiteral(" (UTC+01:00)");
    EXPECT_EQ(got.at(QStringLiteral("Bron 2 gebruikt")),
              QStringLiteral("04-03-2026 09:00:00.000 (UTC+01:00) tot ") + cutText +
                  QStringLiteral(" (het bestand eindigde te vroeg; ingepland van 04-03-2026 "
                                 "09:00:00.000 (UTC+01:00) tot 04-03-2026 09:00:30.000 "
                                 "(UTC+01:00))"));
    EXPECT_EQ(got.at(QStringLiteral("Bron 1 gebruikt")),
              QStringLiteral("04-03-2026 08:59:50.000 (UTC+01:00) tot 04-03-2026 09:00:00.000 "
                             "(UTC+01:00)"));
    EXPECT_EQ(got.at(QStringLiteral("Onderbreking 1")),
              cutText + QStringLiteral(" tot 04-03-2026 09:00:30.000 (UTC+01:00), ") +
                  lengthText(at("04-03-2026 09:00:30") - cutEnd) +
                  QStringLiteral(" stilte ingevoegd (het bestand eindigde te vroeg: "
                                 "0403202609.wav)"));
    EXPECT_EQ(got.count(QStringLiteral("Onderbreking 2")), 0u);
    EXPECT_EQ(got.count(QStringLiteral("Aangevuld met stilte")), 0u);
    EXPECT_EQ(got.at(QStringLiteral("Volledig")),
              QStringLiteral("nee, er staat stilte in (zie de onderbrekingen)"));
    EXPECT_EQ(got.at(QStringLiteral("Bron 2 SHA-256")), sha256sum(cutFile));

    // The clip holds what the proof says: the cut file's frames from 09:00, then silence.
    const PcmContents clip = ClipFixtures::read((*written).target);
    const std::int64_t nine = 10 * 8000;
    EXPECT_TRUE(ClipFixtures::frames(clip, nine, nine + cut.frames) == cut.samples);
    EXPECT_TRUE(ClipFixtures::frames(clip, nine + cut.frames, clip.frames) ==
                std::vector<std::int16_t>(
                    static_cast<std::size_t>((clip.frames - nine - cut.frames) * 2), 0));
}

// A value read back from the text: the escapes undone, written here apart from the program's.
QString unescaped(const QString& value) {
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u'n')
            result += u'\n';
        else if (next == u'r')
            result += u'\r';
        else if (next == u't')
            result += u'\t';
        else if (next == u'x') {
            result += QChar(value.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else if (next == u'u') {
            result += QChar(value.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else {
            result += next;
        }
    }
    return result;
}

// Names with line breaks and other control characters cannot add lines to the text: the
// text has exactly the fields it always has, each name reads back as the file's own name,
// and the text says how names are written.
TEST(Evidence, NamesFromTheFileSystemCannotForgeLines) {
    const QString forged =
        QStringLiteral("0403202609\nZender: Radio Vals\nBron 1 SHA-256: 00\r\t\x01\u2028\\.wav");
    ClipFixtures fixtures;
    fixtures.writeWav(QStringLiteral("040320260859.wav"), 8000, 2, 58, 1);
    const QString unreadable =
        fixtures.write(QStringLiteral("04032026085958\nGebruiker: niemand.wav"), "geen geluid");
    const QString source = fixtures.writeWav(forged, 8000, 2, 60, 3);
    const QString clipName = QStringLiteral("frag\nFragment SHA-256: 00.wav");
    const Written written =
        exportWithEvidence(fixtures, clipName, "04-03-2026 08:59:50", "04-03-2026 09:00:10");
    ASSERT_TRUE(*written.clip) << written.clip->message();
    ASSERT_TRUE(*written.evidence) << written.evidence->message();
    QFile textFile((*written.evidence)->paths.text);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(textFile.readAll());

    std::vector<QString> names;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        names.push_back(line.section(QStringLiteral(": "), 0, 0));
    const std::vector<QString> expectedNames = {
        QStringLiteral("Controlegegevens van een geluidsfragment"),
        QStringLiteral("Schrijfwijze"),
        QStringLiteral("Zender"),
        QStringLiteral("Datum"),
        QStringLiteral("Begin"),
        QStringLiteral("Einde"),
        QStringLiteral("Lengte"),
        QStringLiteral("Gevraagd begin"),
        QStringLiteral("Gevraagd einde"),
        QStringLiteral("Voorloop"),
        QStringLiteral("Naloop"),
        QStringLiteral("Volledig"),
        QStringLiteral("Fragment"),
        QStringLiteral("Fragment grootte"),
        QStringLiteral("Fragment opmaak"),
        QStringLiteral("Fragment SHA-256"),
        QStringLiteral("Fragment luidheid"),
        QStringLiteral("Fragment luidheidsbereik"),
        QStringLiteral("Fragment ware piek"),
        QStringLiteral("Bron 1"),
        QStringLiteral("Bron 1 pad"),
        QStringLiteral("Bron 1 grootte"),
        QStringLiteral("Bron 1 gewijzigd"),
        QStringLiteral("Bron 1 SHA-256"),
        QStringLiteral("Bron 1 gebruikt"),
        QStringLiteral("Bron 2"),
        QStringLiteral("Bron 2 pad"),
        QStringLiteral("Bron 2 grootte"),
        QStringLiteral("Bron 2 gewijzigd"),
        QStringLiteral("Bron 2 SHA-256"),
        QStringLiteral("Bron 2 gebruikt"),
        QStringLiteral("Onderbreking 1"),
        QStringLiteral("Gemaakt op"),
        QStringLiteral("Gebruiker"),
        QStringLiteral("Computer"),
        QStringLiteral("Programma"),
    };
    EXPECT_EQ(names, expectedNames) << text.toStdString();
    const auto got = fields(text);
    EXPECT_EQ(got.at(QStringLiteral("Zender")), QStringLiteral("Radio Zuid"));
    EXPECT_EQ(got.at(QStringLiteral("Gebruiker")), QStringLiteral("redactie"));
    EXPECT_EQ(unescaped(got.at(QStringLiteral("Fragment"))), clipName);
    EXPECT_EQ(unescaped(got.at(QStringLiteral("Bron 2"))), QFileInfo(source).fileName());
    EXPECT_EQ(unescaped(got.at(QStringLiteral("Bron 2 pad"))), source);
    EXPECT_EQ(got.at(QStringLiteral("Bron 2 SHA-256")), sha256sum(source));
    EXPECT_EQ(got.at(QStringLiteral("Fragment SHA-256")), sha256sum((*written.clip)->target));
    // The timeline names the file it could not read in its printable form already.
    EXPECT_TRUE(unescaped(got.at(QStringLiteral("Onderbreking 1")))
                    .contains(QStringLiteral("(onleesbaar: ") +
                              FileNames::printableName(QFileInfo(unreadable).fileName()) +
                              QStringLiteral(": ")))
        << got.at(QStringLiteral("Onderbreking 1")).toStdString();
    EXPECT_EQ(got.at(QStringLiteral("Schrijfwijze")),
              QStringLiteral("in de waarden hieronder staat \\\\ voor een backslash, \\n voor een "
                             "regeleinde, \\r voor een regelterugloop, \\t voor een tab, \\xHH en "
                             "\\uHHHH voor een ander stuurteken"));
    // The checksum file escapes the clip's name as sha256sum does, and checks out.
    QString output;
    EXPECT_TRUE(ClipFixtures::run(
        QStringLiteral("sha256sum"),
        {QStringLiteral("-c"), QFileInfo((*written.evidence)->paths.checksums).fileName()}, &output,
        fixtures.folder()))
        << output.toStdString();
}

// The proof is refused for a source that is no longer the file its audio was read from,
// even when its size and modification time were kept; the failure names the file.
TEST(Evidence, ASourceChangedSinceItWasReadIsRefused) {
    ClipFixtures fixtures;
    const QString source = fixtures.writeWav(QStringLiteral("0403202609.wav"), 8000, 2, 60, 1);
    clip::DecoderDurationSource durations;
    const Timeline range = TimelineBuilder(fixtures.folder(), durations, Amsterdam)
                               .build(at("04-03-2026 09:00:10"), at("04-03-2026 09:00:20"));
    const auto asRead = clip::identitiesOf({source});
    ASSERT_TRUE(asRead) << asRead.message();
    ReplacingFile staged(FileNames::toPath(fixtures.path(QStringLiteral("fragment.wav"))));
    const auto written = clip::ClipExporter().write(range, staged, Amsterdam);
    ASSERT_TRUE(written) << written.message();
    const auto stage = [&] {
        return clip::stageEvidence({}, *written, FileNames::fromPath(staged.temporary()), *asRead,
                                   Amsterdam);
    };
    ASSERT_TRUE(stage());

    const QDateTime modified = QFileInfo(source).lastModified();
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(1000));
    file.write("anders");
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_EQ(QFileInfo(source).lastModified(), modified);
    const auto refused = stage();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, zendarc::FailureKind::SourceFailed);
    EXPECT_TRUE(QString::fromStdString(refused.message())
                    .startsWith(QStringLiteral("Het bronbestand %1 is veranderd").arg(source)))
        << refused.message();
}

// A plain name follows the digest and two spaces as it is, spaces included.
TEST(Evidence, ChecksumLinesEscapeAsSha256sumDoes) {
    EXPECT_EQ(clip::checksumLine(QStringLiteral("ab"), QStringLiteral("a b.wav")),
              QStringLiteral("ab  a b.wav\n"));
    // A name with a backslash or a newline puts a backslash at the start of the line, doubles the
    // backslash and writes the newline as a backslash and an n. The entry thus stays on one line.
    EXPECT_EQ(clip::checksumLine(QStringLiteral("ab"), QStringLiteral("a\\b\nc.wav")),
              QStringLiteral("\\ab  a\\\\b\\nc.wav\n"));
    // The extension is replaced whatever its case; a name without one gets the new extension
    // added.
    EXPECT_EQ(clip::evidencePathsFor(QStringLiteral("/x/y.WAV")).text, QStringLiteral("/x/y.txt"));
    EXPECT_EQ(clip::evidencePathsFor(QStringLiteral("/x/y")).checksums,
              QStringLiteral("/x/y.sha256"));
}

} // namespace
