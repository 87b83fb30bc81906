// Exports that know the marks: a compilation of range marks is each mark's own clip in
// clock order with the pause between them, sample for sample, with a proof that lists each
// piece; moments and protected targets are refused with nothing written; and a stretch's
// proof lists the marks inside it and no others.
#include "clip/ClipFixtures.h"
#include "clip/DecoderDurationSource.h"
#include "operations/ExportCompilation.h"
#include "operations/ExportStretch.h"
#include "timeline/ClockText.h"
#include "usermarks/MarkFile.h"
#include "usermarks/MarkStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace timeline;
using operations::CompilationRequest;
using operations::JobControl;
using usermarks::Mark;
using zendarc::FailureKind;

namespace {

Instant at(const char* dateTime) {
    return *parseDateTime(QString::fromLatin1(dateTime), Amsterdam);
}

Mark markOf(const char* from, const char* to, const char* note) {
    return {usermarks::newMarkId(), at(from), at(to), QString::fromUtf8(note),
            QStringLiteral("anna"), 0,        0};
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class MarkExport : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("opnames")));
        ASSERT_TRUE(QDir(fixtures_.folder()).mkdir(QStringLiteral("uit")));
        fixtures_.writeWav(QStringLiteral("opnames/0403202608.wav"), 8000, 1, 20, 1);
        // The last minute of the hour and the next hour, so that a mark crosses files.
        fixtures_.writeWav(QStringLiteral("opnames/040320260859.wav"), 8000, 1, 60, 2);
        fixtures_.writeWav(QStringLiteral("opnames/0403202609.wav"), 8000, 1, 30, 3);
    }

    QString recordings() const { return fixtures_.path(QStringLiteral("opnames")); }
    QString out(const QString& name) const { return fixtures_.path(QStringLiteral("uit/") + name); }
    QStringList outFiles() const {
        return QDir(out({})).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    zendarc::Result<operations::ExportedCompilation> compile(const QString& target,
                                                             std::vector<Mark> marks,
                                                             Duration pause, bool evidence,
                                                             JobControl& control) {
        CompilationRequest request{target, recordings(), std::move(marks), pause, std::nullopt};
        if (evidence)
            request.evidence = operations::evidenceFacts(QStringLiteral("Radio Zuid"),
                                                         QDateTime::currentDateTime());
        return operations::ExportCompilation(durations_, Amsterdam).run(request, control);
    }
    zendarc::Result<operations::ExportedCompilation>
    compile(const QString& target, std::vector<Mark> marks, Duration pause, bool evidence) {
        JobControl control;
        return compile(target, std::move(marks), pause, evidence, control);
    }

    // The mark's stretch as the ordinary export writes it.
    PcmContents clipOf(const Mark& mark) {
        const QString target = out(mark.id + QStringLiteral(".wav"));
        JobControl control;
        const auto written =
            operations::ExportStretch(durations_, Amsterdam)
                .run({target, recordings(), std::nullopt}, {mark.from, mark.to, 0, 0}, control);
        EXPECT_TRUE(written) << written.message();
        PcmContents contents = ClipFixtures::read(target);
        QFile::remove(target);
        return contents;
    }

    ClipFixtures fixtures_;
    clip::DecoderDurationSource durations_;
};

} // namespace

TEST_F(MarkExport, ACompilationIsEachMarksClipInClockOrderWithThePauseBetween) {
    const Mark call = markOf("04-03-2026 08:00:02", "04-03-2026 08:00:05", "Klacht luisteraar");
    const Mark interview =
        markOf("04-03-2026 08:59:50.5", "04-03-2026 09:00:04", "Interview burgemeester");
    const QString target = out(QStringLiteral("compilatie.wav"));
    const auto written =
        compile(target, {interview, call}, 1500 * units::NanosPerMillisecond, true);
    ASSERT_TRUE(written) << written.message();

    std::vector<std::int16_t> expected = clipOf(call).samples;
    expected.insert(expected.end(), 12000, 0); // 1.5 s at 8000 Hz
    const std::vector<std::int16_t> second = clipOf(interview).samples;
    expected.insert(expected.end(), second.begin(), second.end());
    const PcmContents compilation = ClipFixtures::read(target);
    EXPECT_EQ(compilation.sampleRate, 8000);
    EXPECT_EQ(compilation.samples, expected);
    ASSERT_EQ(written->compilation.pieces.size(), 2u);
    EXPECT_EQ(written->marks.front().id, call.id);
    EXPECT_EQ(written->compilation.pieceStarts, (std::vector<std::int64_t>{0, 24000 + 12000}));
    EXPECT_EQ(written->compilation.pieces[1].sources.size(), 2u) << "across the hour";

    ASSERT_TRUE(written->evidence);
    const QString text = QString::fromUtf8(contents(written->evidence->paths.text));
    for (const QString& line :
         {QStringLiteral("Stukken: 2"), QStringLiteral("Pauze tussen de stukken: 1,500 s"),
          QStringLiteral("Stuk 1: 04-03-2026 08:00:02.000 (UTC+01:00) tot 04-03-2026 "
                         "08:00:05.000 (UTC+01:00)"),
          QStringLiteral("Stuk 1 notitie: Klacht luisteraar"),
          QStringLiteral("Stuk 1 bron 1: 0403202608.wav"),
          QStringLiteral("Stuk 2 notitie: Interview burgemeester"),
          QStringLiteral("Stuk 2 door: anna"), QStringLiteral("Stuk 2 id: ") + interview.id,
          QStringLiteral("Stuk 2 in het fragment: vanaf monster 36000 (4,500 s)"),
          QStringLiteral("Stuk 2 bron 1: 040320260859.wav"),
          QStringLiteral("Stuk 2 bron 2: 0403202609.wav"),
          QStringLiteral("Stuk 2 bron 2 gebruikt: 04-03-2026 09:00:00.000 (UTC+01:00) tot "
                         "04-03-2026 09:00:04.000 (UTC+01:00)")})
        EXPECT_TRUE(text.contains(line + u'\n')) << line.toStdString() << "\n"
                                                 << text.toStdString();
    const auto sha256 = [](const QString& path) {
        return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex();
    };
    EXPECT_EQ(contents(written->evidence->paths.checksums),
              sha256(target) + "  compilatie.wav\n" + sha256(written->evidence->paths.text) +
                  "  compilatie.txt\n");
    EXPECT_EQ(outFiles(),
              (QStringList{QStringLiteral("compilatie.sha256"), QStringLiteral("compilatie.txt"),
                           QStringLiteral("compilatie.wav")}));
}

TEST_F(MarkExport, RefusesWhatItCannotCompileWithNothingWritten) {
    const Mark range = markOf("04-03-2026 08:00:02", "04-03-2026 08:00:05", "Klacht");
    const Mark moment = markOf("04-03-2026 08:00:09", "04-03-2026 08:00:09", "Jingle mislukt");
    const Mark silent = markOf("04-03-2026 10:00:00", "04-03-2026 10:01:00", "Niets opgenomen");
    const struct {
        const char* situation;
        QString target;
        std::vector<Mark> marks;
        Duration pause;
        FailureKind kind;
        const char* says;
    } rows[] = {
        {"a moment among them",
         out(QStringLiteral("a.wav")),
         {range, moment},
         0,
         FailureKind::BadRequest,
         "Jingle mislukt"},
        {"no marks", out(QStringLiteral("a.wav")), {}, 0, FailureKind::BadRequest, "ten minste"},
        {"a pause over 5 s",
         out(QStringLiteral("a.wav")),
         {range},
         5 * units::NanosPerSecond + 1,
         FailureKind::BadRequest,
         "0 tot 5 seconden"},
        {"a mark without recording",
         out(QStringLiteral("a.wav")),
         {range, silent},
         0,
         FailureKind::NoAudio,
         "Stuk 2"},
        {"into the recordings folder",
         recordings() + QStringLiteral("/compilatie.wav"),
         {range},
         0,
         FailureKind::Refused,
         "opnamemap"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.situation);
        const auto written = compile(row.target, row.marks, row.pause, true);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure().kind, row.kind);
        EXPECT_TRUE(QString::fromStdString(written.message()).contains(QString::fromUtf8(row.says)))
            << written.message();
    }
    EXPECT_TRUE(outFiles().isEmpty());
    EXPECT_EQ(QDir(recordings()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    JobControl control;
    control.cancel();
    const auto cancelled = compile(out(QStringLiteral("a.wav")), {range}, 0, true, control);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.failure().kind, FailureKind::Cancelled);
    EXPECT_TRUE(outFiles().isEmpty());
}

TEST_F(MarkExport, AStretchsProofListsTheMarksInsideIt) {
    QTemporaryDir marksFolder;
    usermarks::MarkStore::Options options;
    options.rescanPeriod = std::chrono::milliseconds(0);
    options.watch = false;
    usermarks::MarkStore store(marksFolder.path(), options);
    const Mark before = markOf("04-03-2026 07:59:00", "04-03-2026 08:00:01", "Reikt tot erin");
    const Mark moment = markOf("04-03-2026 08:00:04", "04-03-2026 08:00:04", "Jingle");
    const Mark after = markOf("04-03-2026 08:00:06", "04-03-2026 08:00:08", "Erna");
    const Mark atEnd = markOf("04-03-2026 08:00:06", "04-03-2026 08:00:06", "Op het einde");
    for (const Mark& mark : {before, moment, after, atEnd})
        ASSERT_TRUE(store.put(mark));
    operations::ExportRequest request{out(QStringLiteral("stuk.wav")), recordings(),
                                      operations::evidenceFacts({}, QDateTime::currentDateTime()),
                                      &store};
    JobControl control;
    // 08:00:02-08:00:05 with a second of pre- and post-roll: the clip runs 08:00:01-08:00:06.
    const auto written = operations::ExportStretch(durations_, Amsterdam)
                             .run(request,
                                  {at("04-03-2026 08:00:02"), at("04-03-2026 08:00:05"),
                                   units::NanosPerSecond, units::NanosPerSecond},
                                  control);
    ASSERT_TRUE(written) << written.message();
    const QString text = QString::fromUtf8(contents(written->evidence->paths.text));
    EXPECT_FALSE(text.contains(u"Reikt tot erin")) << "it ends where the clip starts";
    EXPECT_TRUE(text.contains(QStringLiteral("Markering 1: 04-03-2026 08:00:04.000 (UTC+01:00), "
                                             "een moment\nMarkering 1 notitie: Jingle\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"Markering 2")) << text.toStdString();
}
