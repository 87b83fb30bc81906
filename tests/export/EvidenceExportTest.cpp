// "Met controlegegevens" in the export dialog with the real audio editor and decoder: the
// text and the checksum file beside a copied recording or a saved selection, checked by
// sha256sum -c and field by field, pre- and post-roll that widen a selection within its
// file, and a recording whose place on the clock is unknown.
#include "audio/editor/FfmpegAudioEditor.h"
#include "export/ExportHarness.h"
#include "timeline/ClockText.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <map>
#include <sndfile.h>

using namespace Qt::StringLiterals;

namespace {

// Frames per second of the fixtures. Selections are written as multiples of it, so 2 * Rate is two
// seconds into the recording.
constexpr int Rate = 8000;
// Has no zone and so counts as the machine's local time. The expected text is made from the same
// moment through toMSecsSinceEpoch, so the two agree in whatever zone the test runs.
const QDateTime ExportedAt(QDate(2026, 12, 18), QTime(9, 15, 30));

// Makes stereo 16-bit noise at half volume and returns the path, so that it can initialise a
// member. When sox fails the test is marked as failed, but the path is still returned.
QString makeNoise(const QString& path, const QString& seconds) {
    const int status = QProcess::execute(
        u"sox"_s, {u"-n"_s, u"-r"_s, QString::number(Rate), u"-c"_s, u"2"_s, u"-b"_s, u"16"_s, path,
                   u"synth"_s, seconds, u"whitenoise"_s, u"vol"_s, u"0.5"_s});
    EXPECT_EQ(status, 0) << "sox could not make the fixture";
    return path;
}

// Reads "name: value" lines and splits at the first ": ", so times and later colons stay in the
// value. Lines without that pair are skipped.
std::map<QString, QString> fieldsOf(const QString& path) {
    std::map<QString, QString> fields;
    for (const QString& line : QString::fromUtf8(readAll(path)).split(u'\n')) {
        const qsizetype colon = line.indexOf(u": "_s);
        if (colon > 0)
            fields[line.left(colon)] = line.mid(colon + 2);
    }
    return fields;
}

// Works out the digest with Qt from the bytes on disk, as lowercase hex like sha256sum prints,
// independent of what the evidence text says.
QString sha256Of(const QString& path) {
    return QString::fromLatin1(
        QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex());
}

// sha256sum -c run in the folder of the checksum file, as a user checks it.
int checksumStatus(const QString& sums) {
    QProcess process;
    // The names in the checksum file are looked up from the working directory, so this must be the
    // folder that holds it.
    process.setWorkingDirectory(QFileInfo(sums).path());
    process.start(u"sha256sum"_s, {u"-c"_s, QFileInfo(sums).fileName()});
    process.waitForFinished(30000);
    // An exit code has meaning only after a normal exit; -1 keeps a crash from passing as 0, which
    // stands for a full match.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Gives the frames per channel as libsndfile reads them from the header, or -1 when the file
// cannot be opened, which matches no expected length. The info block must be zeroed before opening
// a file for reading.
sf_count_t framesOf(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr)
        return -1;
    sf_close(file);
    return info.frames;
}

// The members depend on their order of declaration: the harness refers to the editor, the
// recording is made in the harness's folder, and its bytes and time are read once it exists.
// Moving one of them would use another before it is ready.
class EvidenceExportTest : public testing::Test {
protected:
    FfmpegAudioEditor editor;
    ExportHarness harness{editor};
    const timeline::LocalClock clock;
    // The name places the start at 17 December 2026, 08:00, the moment from which at() counts.
    QString recording =
        makeNoise(harness.recordingsFolder + u"/1712202608.wav"_s, QStringLiteral("10"));
    // Kept before the editor opens the file, so expectSourceUntouched() also notices a change made
    // by loading it.
    QByteArray recordingBytes = readAll(recording);
    QDateTime recordingModified = QFileInfo(recording).lastModified();

    // Gives the dialog a fixed station and export time, then loads the recording and waits until
    // its peaks are ready before checking the length of 80000 frames. A failed assertion here
    // keeps the test body from running.
    void SetUp() override {
        harness.dialog().setEvidenceSettings(
            {[] { return u"Radio Proef"_s; }, nullptr, [] { return ExportedAt; }});
        ASSERT_TRUE(editor.LoadFile(recording));
        ASSERT_TRUE(editor.waitForPeaks(30000));
        ASSERT_EQ(editor.frameCount(), 10 * Rate);
        // The harness is told the path separately from the editor, so a test that loads another
        // file must change both.
        harness.currentRecordingPath = recording;
    }

    QCheckBox* chkControle() { return harness.control<QCheckBox>("chkControle"); }
    QSpinBox* roll(const char* name) { return harness.control<QSpinBox>(name); }

    // Writes a moment with its offset the way the evidence text does, so whole field values can be
    // compared.
    QString clockText(timeline::Instant instant) const {
        return timeline::dateTimeText(instant, clock) + u" (UTC"_s +
               timeline::offsetText(instant, clock) + u')';
    }
    // The clock text of a moment so many milliseconds after 08:00 on 17 December 2026.
    QString at(qint64 milliseconds) const {
        // Counting from the start of the hour in nanoseconds makes at(10000) the end of the
        // ten-second recording, 08:00:10.000.
        return clockText(clock.hourStart(QDate(2026, 12, 17), 8) +
                         milliseconds * timeline::NanosPerMillisecond);
    }

    // The modification time is compared as well as the bytes, since rewriting the same content
    // would also count as touching the source.
    void expectSourceUntouched() const {
        EXPECT_EQ(readAll(recording), recordingBytes);
        EXPECT_EQ(QFileInfo(recording).lastModified(), recordingModified);
    }
};

} // namespace

// Checks the state before any click, then switches the box on and off again before saving, so the
// saves also show that an earlier click leaves nothing behind.
TEST_F(EvidenceExportTest, StartsOffAndTheRollsFollowTheBox) {
    ASSERT_NE(chkControle(), nullptr);
    EXPECT_EQ(chkControle()->text(), u"Met controlegegevens"_s);
    EXPECT_EQ(chkControle()->accessibleName(), u"Met controlegegevens"_s);
    EXPECT_FALSE(chkControle()->isChecked());
    for (const char* name : {"txtVoorloop", "txtNaloop"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(roll(name), nullptr);
        EXPECT_FALSE(roll(name)->isEnabled());
        EXPECT_EQ(roll(name)->value(), 0);
        EXPECT_EQ(roll(name)->minimum(), 0);
        EXPECT_EQ(roll(name)->maximum(), 60);
    }
    EXPECT_EQ(roll("txtVoorloop")->accessibleName(), u"Voorloop"_s);
    EXPECT_EQ(roll("txtNaloop")->accessibleName(), u"Naloop"_s);
    chkControle()->click();
    EXPECT_TRUE(roll("txtVoorloop")->isEnabled());
    EXPECT_TRUE(roll("txtNaloop")->isEnabled());

    // Off, a save writes what it always wrote and nothing beside it.
    chkControle()->click();
    harness.save();
    // A second save, now of one second of the recording, so that both ways of saving are tried
    // with the box off.
    editor.setSelection(Rate, 2 * Rate);
    harness.chooseSelectedPart(u"deel"_s);
    harness.save();
    // The whole folder is compared, so a stray text or checksum file would show.
    EXPECT_EQ(entriesOf(harness.targetFolder), (QStringList{u"1712202608.wav"_s, u"deel.wav"_s}));
    // One message for two saves: the copy is reported, and the saved selection adds no message
    // when the box is off.
    EXPECT_EQ(harness.messages.texts(), QStringList{u"Bestand werd gecopieerd naar "_s +
                                                    harness.targetFolder + u"/1712202608.wav"_s});
}

TEST_F(EvidenceExportTest, WholeCopyGetsItsProofOfOriginBesideIt) {
    chkControle()->click();
    harness.save();
    const QString copy = harness.targetFolder + u"/1712202608.wav"_s;
    const QString text = harness.targetFolder + u"/1712202608.txt"_s;
    const QString sums = harness.targetFolder + u"/1712202608.sha256"_s;
    EXPECT_EQ(harness.messages.texts(),
              QStringList{u"Bestand werd gecopieerd naar "_s + copy + u"\nControlegegevens: "_s +
                          text + u" en "_s + sums});
    EXPECT_EQ(checksumStatus(sums), 0);
    const auto fields = fieldsOf(text);
    const std::map<QString, QString> expected = {
        {u"Zender"_s, u"Radio Proef"_s},
        {u"Datum"_s, u"17-12-2026"_s},
        {u"Begin"_s, at(0)},
        {u"Einde"_s, at(10000)},
        {u"Lengte"_s, u"00:00:10.000"_s},
        {u"Voorloop"_s, u"0,000 s"_s},
        {u"Naloop"_s, u"0,000 s"_s},
        {u"Fragment"_s, u"1712202608.wav"_s},
        {u"Fragment opmaak"_s, u"ongewijzigde kopie van de opname (1712202608.wav)"_s},
        {u"Fragment SHA-256"_s, sha256Of(recording)},
        {u"Bron 1"_s, u"1712202608.wav"_s},
        {u"Bron 1 pad"_s, recording},
        {u"Bron 1 grootte"_s, QString::number(recordingBytes.size()) + u" bytes"_s},
        {u"Bron 1 SHA-256"_s, sha256Of(recording)},
        {u"Gemaakt op"_s, clockText(units::instantOf(ExportedAt))},
        {u"Programma"_s, u"Zendarc 1.2.0"_s},
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(fields.count(field) ? fields.at(field) : u"(ontbreekt)"_s, value)
            << field.toStdString();
    EXPECT_FALSE(fields.at(u"Gebruiker"_s).isEmpty());
    EXPECT_FALSE(fields.at(u"Computer"_s).isEmpty());
    expectSourceUntouched();
}

// The rolls widen what is saved, up to the ends of the file, while the text keeps the selection as
// the requested range and the editor keeps it selected.
TEST_F(EvidenceExportTest, SelectionIsWidenedByTheRollsWithinTheFileAndKeptAsSelected) {
    // Positions are in frames with the end not included, and the rolls are in seconds as in the
    // dialog. The note is what the closing message adds after the paths when a roll was cut short.
    struct Case {
        qint64 first;
        qint64 end;
        int preroll;
        int postroll;
        qint64 savedFirst;
        qint64 savedEnd;
        const char* note;
    };
    // In the first case 16000 to 32000 grows by 8000 on both sides to 8000 to 40000. In the last,
    // 4000 to 76000 would become -12000 to 100000 and is cut to 0 to 80000, which leaves 4000
    // frames or 0.5 s of each roll.
    const Case cases[] = {
        {2 * Rate, 4 * Rate, 1, 1, Rate, 5 * Rate, ""},
        {2 * Rate, 4 * Rate, 0, 0, 2 * Rate, 4 * Rate, ""},
        {Rate / 2, 19 * Rate / 2, 2, 3, 0, 10 * Rate,
         "\nDe voorloop is ingekort tot 0,500 s: de opname begint eerder."
         "\nDe naloop is ingekort tot 0,500 s: de opname eindigt eerder."},
    };
    // The cases save under the same name, so from the second on the files already exist and
    // replacing them has to be agreed to.
    harness.messages.answerWith(MessageAnswer::Yes);
    chkControle()->click();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.first << ".." << c.end << " +" << c.preroll << " +" << c.postroll);
        harness.messages.clear();
        editor.setSelection(c.first, c.end);
        roll("txtVoorloop")->setValue(c.preroll);
        roll("txtNaloop")->setValue(c.postroll);
        harness.chooseSelectedPart(u"fragment"_s);
        harness.save();
        const QString clip = harness.targetFolder + u"/fragment.wav"_s;
        const QString text = harness.targetFolder + u"/fragment.txt"_s;
        const QString sums = harness.targetFolder + u"/fragment.sha256"_s;
        const QStringList shown = harness.messages.texts();
        ASSERT_FALSE(shown.isEmpty());
        // Looks at the last message because questions about existing files may come before it.
        EXPECT_EQ(shown.constLast(), u"Het geselecteerde gedeelte werd opgeslagen als "_s + clip +
                                         u".\nControlegegevens: "_s + text + u" en "_s + sums +
                                         QString::fromUtf8(c.note));
        EXPECT_EQ(framesOf(clip), c.savedEnd - c.savedFirst);
        EXPECT_EQ(checksumStatus(sums), 0);
        const auto fields = fieldsOf(text);
        // Multiplies before dividing, since 4000 / 8000 would be 0 in whole numbers while 4000 *
        // 1000 / 8000 gives 500 ms. The positions used here all fall on whole milliseconds.
        const auto ms = [](qint64 frames) { return frames * 1000 / Rate; };
        EXPECT_EQ(fields.at(u"Begin"_s), at(ms(c.savedFirst)));
        EXPECT_EQ(fields.at(u"Einde"_s), at(ms(c.savedEnd)));
        // Begin and Einde give the widened range, these two the selection as the user made it.
        EXPECT_EQ(fields.at(u"Gevraagd begin"_s), at(ms(c.first)));
        EXPECT_EQ(fields.at(u"Gevraagd einde"_s), at(ms(c.end)));
        EXPECT_EQ(fields.at(u"Fragment opmaak"_s),
                  u"WAV, 16 bits PCM, 8000 Hz, 2 kanalen, %1 monsters per kanaal"_s.arg(
                      c.savedEnd - c.savedFirst));
        EXPECT_EQ(fields.at(u"Fragment SHA-256"_s), sha256Of(clip));
        // The source's digest covers the whole recording, however small the part that was used.
        EXPECT_EQ(fields.at(u"Bron 1 SHA-256"_s), sha256Of(recording));
        EXPECT_EQ(fields.at(u"Bron 1 gebruikt"_s),
                  at(ms(c.savedFirst)) + u" tot "_s + at(ms(c.savedEnd)));
        // Saving a wider range must not leave the editor with that wider range selected.
        EXPECT_EQ(editor.selectionStart(), c.first);
        EXPECT_EQ(editor.selectionEnd(), c.end);
    }
    expectSourceUntouched();
}

// The name "los.wav" gives no start time. Both the copy and the saved selection are refused, with
// the same reason and a different ending, and the empty folder shows that no sound was written
// either.
TEST_F(EvidenceExportTest, RecordingWithoutAPlaceOnTheClockIsRefusedBeforeAnythingIsWritten) {
    const QString loose = makeNoise(harness.recordingsFolder + u"/los.wav"_s, u"1"_s);
    ASSERT_TRUE(editor.LoadFile(loose));
    ASSERT_TRUE(editor.waitForPeaks(30000));
    harness.currentRecordingPath = loose;
    chkControle()->click();
    harness.save();
    editor.setSelection(0, Rate / 2);
    harness.chooseSelectedPart(u"deel"_s);
    harness.save();
    const QString why = u"Van de opname "_s + loose +
                        u" is niet bekend wanneer ze opgenomen werd: haar naam volgt de regel "
                        u"van de opnames niet of ze kan niet gelezen worden. Zonder tijden geen "
                        u"controlegegevens; "_s;
    EXPECT_EQ(harness.messages.texts(), (QStringList{why + u"er is niets gekopieerd."_s,
                                                     why + u"er is niets opgeslagen."_s}));
    EXPECT_TRUE(entriesOf(harness.targetFolder).isEmpty());
}

// A text file of the user's own already stands where the proof would go. Without a yes, the save
// stops after one question and leaves no clip, so sound without its proof does not appear. After a
// yes, the clip and both proof files are there.
TEST_F(EvidenceExportTest, ExistingProofFilesAreReplacedOnlyWhenTheUserSaysSo) {
    const QString text = harness.targetFolder + u"/fragment.txt"_s;
    writeFile(text, "eigen aantekeningen");
    chkControle()->click();
    editor.setSelection(Rate, 2 * Rate);
    harness.chooseSelectedPart(u"fragment"_s);
    harness.save();
    EXPECT_EQ(harness.messages.texts(), QStringList{u"De controlegegevens "_s + text +
                                                    u" bestaan al. Wilt u ze vervangen?"_s});
    EXPECT_EQ(entriesOf(harness.targetFolder), QStringList{u"fragment.txt"_s});
    EXPECT_EQ(readAll(text), "eigen aantekeningen");

    // Clears the first question and then sets the answer, so the same save is repeated with
    // consent as the only difference.
    harness.messages.clear();
    harness.messages.answerWith(MessageAnswer::Yes);
    harness.save();
    EXPECT_EQ(entriesOf(harness.targetFolder),
              (QStringList{u"fragment.sha256"_s, u"fragment.txt"_s, u"fragment.wav"_s}));
    // The checksums must match the files as they are after the replacement, not the notes that
    // stood there before.
    EXPECT_EQ(checksumStatus(harness.targetFolder + u"/fragment.sha256"_s), 0);
}
