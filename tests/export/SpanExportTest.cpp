// The export dialog with a span of clock time in the editor: a selection across two files and
// an hour boundary is written from the recordings folder, each frame as a straight read of
// its source or silence for the gap, with a proof of origin naming both sources that
// sha256sum -c accepts; the whole-file method copies the file under the cursor; the
// recordings folder stays protected.
#include "export/ExportHarness.h"
#include "support/doubles/FakeAudioEditor.h"
#include "timeline/ClockText.h"
#include "timeline/LocalClock.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <map>
#include <sndfile.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The fixtures, the editor's frame axis and the expected samples all use this rate, so a frame
// number means the same moment in each of them.
constexpr int Rate = 8000;
constexpr int Channels = 2;
const QDate Day(2026, 12, 17);

// An editor holding the span of eight to eleven o'clock on its frame axis at Rate.
class SpanHoldingEditor : public FakeAudioEditor {
public:
    QDateTime spanStart() const override { return QDateTime(Day, QTime(8, 0)); }
    int sampleRate() const override { return Rate; }
    int channelCount() const override { return Channels; }
    qint64 frameCount() const override { return 3 * 3600 * Rate; }
    qint64 selectionStart() const override { return first; }
    qint64 selectionEnd() const override { return end; }
    // Stores the frames as given, without ordering or limiting them to the span.
    void setSelection(qint64 startFrame, qint64 endFrame) override {
        first = startFrame;
        end = endFrame;
    }
    qint64 first = 0;
    qint64 end = 0;
};

// Turns a clock time on Day into a frame of the span, counted from eight o'clock: 08:59:40 is 3580
// seconds, so frame 28,640,000. A time before eight would come out negative.
qint64 spanFrame(int hour, int minute, int second) {
    return (static_cast<qint64>(hour - 8) * 3600 + minute * 60 + second) * Rate;
}

QString makeNoise(const QString& path, int seconds) {
    const int status = QProcess::execute(
        u"sox"_s,
        {u"-n"_s, u"-r"_s, QString::number(Rate), u"-c"_s, QString::number(Channels), u"-b"_s,
         u"16"_s, path, u"synth"_s, QString::number(seconds), u"whitenoise"_s, u"vol"_s, u"0.5"_s});
    EXPECT_EQ(status, 0) << "sox could not make the fixture";
    return path;
}

struct Samples {
    int rate = 0;
    int channels = 0;
    std::vector<short> data; // interleaved
    // A file that could not be read has zero channels, and then counts as zero frames instead of
    // dividing by zero.
    qint64 frames() const { return channels ? static_cast<qint64>(data.size()) / channels : 0; }
};

Samples readSamples(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    Samples samples{info.samplerate, info.channels,
                    std::vector<short>(static_cast<std::size_t>(info.frames * info.channels))};
    sf_readf_short(file, samples.data.data(), info.frames);
    sf_close(file);
    return samples;
}

int checksumStatus(const QString& sums) {
    QProcess process;
    // sha256sum looks up the names in the list relative to its working directory, so it runs in
    // the folder of the list itself.
    process.setWorkingDirectory(QFileInfo(sums).path());
    process.start(u"sha256sum"_s, {u"-c"_s, QFileInfo(sums).fileName()});
    process.waitForFinished(30000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Reads "name: value" lines into a map. The cut is at the first colon followed by a space, so a
// clock time in the value stays whole. Lines without such a colon are skipped, and a repeated name
// keeps its last value.
std::map<QString, QString> fieldsOf(const QString& path) {
    std::map<QString, QString> fields;
    for (const QString& line : QString::fromUtf8(readAll(path)).split(u'\n')) {
        const qsizetype colon = line.indexOf(u": "_s);
        if (colon > 0)
            fields[line.left(colon)] = line.mid(colon + 2);
    }
    return fields;
}

class SpanExportTest : public testing::Test {
protected:
    // The editor comes before the harness that refers to it, and the harness before the recordings
    // made in its folder. The byte copies below are taken before any save, to prove afterwards
    // that the sources were left alone.
    SpanHoldingEditor editor;
    ExportHarness harness{editor};
    const timeline::LocalClock clock;
    // 08:59:00 to 08:59:50, ten silent seconds, then 09:00:00 to 09:00:30.
    QString before = makeNoise(harness.recordingsFolder + u"/171220260859.wav"_s, 50);
    // The names carry the start: day, month, year and hour, with minutes only for the file that
    // does not begin on the hour. They have to agree with Day and with the times in expected().
    QString after = makeNoise(harness.recordingsFolder + u"/1712202609.wav"_s, 30);
    QByteArray beforeBytes = readAll(before);
    QByteArray afterBytes = readAll(after);

    void SetUp() override {
        harness.dialog().setRecordingsFolder([this] { return harness.recordingsFolder; });
        // The station name returned here must come back in the proof of origin. The time is a
        // fixed noon on Day, after the span has ended, so the result does not hang on the real
        // clock.
        harness.dialog().setEvidenceSettings({[] { return u"Radio Proef"_s; }, nullptr,
                                              [] { return QDateTime(Day, QTime(12, 0)); }});
        // The file under the cursor is the later one, which the whole-file test relies on.
        harness.currentRecordingPath = after;
    }
    QString target() const { return harness.targetFolder + u"/fragment.wav"_s; }
    // The frames of the clock from `from` on, as the sources hold them: each straight from its
    // file, silence where none sounds.
    Samples expected(qint64 fromSecondAfterEight, qint64 frames) const {
        const Samples first = readSamples(before);
        const Samples second = readSamples(after);
        // The vector starts filled with zeros, so a frame that no source covers is already
        // silence.
        Samples clip{Rate, Channels,
                     std::vector<short>(static_cast<std::size_t>(frames * Channels))};
        const qint64 beforeStart = spanFrame(8, 59, 0);
        const qint64 afterStart = spanFrame(9, 0, 0);
        for (qint64 frame = 0; frame < frames; ++frame) {
            const qint64 at = fromSecondAfterEight * Rate + frame;
            const Samples* source = nullptr;
            qint64 offset = 0;
            // The end of a file is exclusive. At 08:59:50 the offset is 50 * 8000 = 400,000, equal
            // to the frame count of the first file, so the gap begins exactly there and lasts
            // until frame 28,800,000.
            if (at >= beforeStart && at - beforeStart < first.frames()) {
                source = &first;
                offset = at - beforeStart;
            } else if (at >= afterStart && at - afterStart < second.frames()) {
                source = &second;
                offset = at - afterStart;
            }
            // Without a source the loop does not run and the zeros stay.
            for (int channel = 0; channel < Channels && source; ++channel)
                clip.data[static_cast<std::size_t>(frame * Channels + channel)] =
                    source->data[static_cast<std::size_t>(offset * Channels + channel)];
        }
        return clip;
    }
};

} // namespace

TEST_F(SpanExportTest, ASelectionAcrossFilesAndTheHourHoldsExactlyTheirFramesAndTheGap) {
    struct Case {
        int preroll;
        int postroll;
    };
    // 08:59:40 to 09:00:10: the last ten seconds of one file, the gap, the first ten of the
    // next hour's file; with pre- and post-roll the clock widens, not the file.
    for (const Case c : {Case{0, 0}, Case{5, 3}}) {
        SCOPED_TRACE(c.preroll);
        editor.setSelection(spanFrame(8, 59, 40), spanFrame(9, 0, 10));
        harness.chooseSelectedPart(u"fragment"_s);
        harness.control<QCheckBox>("chkControle")->setChecked(true);
        harness.control<QSpinBox>("txtVoorloop")->setValue(c.preroll);
        harness.control<QSpinBox>("txtNaloop")->setValue(c.postroll);
        // Files from the previous round would bring up a question about replacing them, and the
        // message count below would no longer be one.
        for (const QString& name : {u"fragment.wav"_s, u"fragment.txt"_s, u"fragment.sha256"_s})
            QFile::remove(harness.targetFolder + u'/' + name);
        harness.messages.clear();
        harness.save();

        const Samples clip = readSamples(target());
        EXPECT_EQ(clip.rate, Rate);
        EXPECT_EQ(clip.channels, Channels);
        // The selection is 30 seconds, gap included: 240,000 frames. With 5 seconds before and 3
        // after it becomes 38 seconds, or 304,000 frames.
        const qint64 frames = static_cast<qint64>(30 + c.preroll + c.postroll) * Rate;
        ASSERT_EQ(clip.frames(), frames);
        // Seconds after eight: 09:00:10 lies outside this sum, which only needs the start. 3600 -
        // 20 is 08:59:40, and a pre-roll of 5 makes it 3575, or 08:59:35.
        const Samples want = expected(3600 - 20 - c.preroll, frames);
        EXPECT_TRUE(clip.data == want.data) << "the clip differs from its sources";
        EXPECT_TRUE(editor.saveCalls.isEmpty()) << "a span is not saved by the editor";
        EXPECT_EQ(editor.selectionStart(), spanFrame(8, 59, 40)) << "the selection stays";

        const QString sums = harness.targetFolder + u"/fragment.sha256"_s;
        EXPECT_EQ(checksumStatus(sums), 0);
        const auto fields = fieldsOf(harness.targetFolder + u"/fragment.txt"_s);
        // Builds the expected text with the same clock functions and takes the offset from UTC for
        // that very instant, so the test holds in any time zone the machine is set to.
        const auto at = [this](int hour, int minute, int second) {
            const timeline::Instant instant = clock.instantOf(Day, QTime(hour, minute, second));
            return timeline::dateTimeText(instant, clock) + u" (UTC"_s +
                   timeline::offsetText(instant, clock) + u')';
        };
        EXPECT_EQ(fields.at(u"Zender"_s), u"Radio Proef"_s);
        EXPECT_EQ(fields.at(u"Gevraagd begin"_s), at(8, 59, 40));
        EXPECT_EQ(fields.at(u"Gevraagd einde"_s), at(9, 0, 10));
        // The requested times stay those of the selection; only this start moves with the
        // pre-roll. The subtraction must leave a second from 0 to 59, or QTime is invalid.
        EXPECT_EQ(fields.at(u"Begin"_s), at(8, 59, 40 - c.preroll));
        EXPECT_EQ(fields.at(u"Bron 1"_s), u"171220260859.wav"_s);
        EXPECT_EQ(fields.at(u"Bron 2"_s), u"1712202609.wav"_s);
        // count() is used because at() throws for a name that is missing, and here it has to be
        // missing.
        EXPECT_EQ(fields.count(u"Bron 3"_s), 0U);
        // Must stop the test when the list is empty, since front() is called on it next.
        ASSERT_EQ(harness.messages.messages().size(), 1);
        EXPECT_TRUE(harness.messages.messages().front().text.startsWith(
            u"Het geselecteerde gedeelte werd opgeslagen als "_s + target()));
    }
    EXPECT_EQ(readAll(before), beforeBytes);
    EXPECT_EQ(readAll(after), afterBytes);
}

TEST_F(SpanExportTest, TheWholeFileIsTheRecordingUnderTheCursor) {
    harness.wholeFile()->click();
    harness.save();
    // The copy keeps the name of its source, as no name is typed.
    EXPECT_EQ(readAll(harness.targetFolder + u"/1712202609.wav"_s), afterBytes);
    EXPECT_FALSE(QFileInfo::exists(harness.targetFolder + u"/171220260859.wav"_s));
}

TEST_F(SpanExportTest, NeverWritesIntoTheRecordingsFolderAndAsksOverAnotherFile) {
    // This selection serves all three saves below.
    editor.setSelection(spanFrame(8, 59, 40), spanFrame(9, 0, 10));
    harness.Dir1()->setPath(harness.recordingsFolder);
    // Every file of the span lies there, not only the one under the cursor.
    harness.chooseSelectedPart(u"171220260859"_s);
    harness.save();
    // The typed name is that of the earlier file while currentRecordingPath holds the later one,
    // so the refusal cannot come from a comparison with the loaded recording alone.
    EXPECT_EQ(readAll(before), beforeBytes);
    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_TRUE(harness.messages.messages().front().text.contains(u"opnamemap"_s));

    harness.Dir1()->setPath(harness.targetFolder);
    // Not a WAV, so it can be told apart from a saved clip by its bytes and by readSamples(),
    // which gives zero frames for it.
    writeFile(target(), "oud");
    harness.messages.clear();
    harness.messages.answerWith(MessageAnswer::No);
    harness.chooseSelectedPart(u"fragment"_s);
    harness.save();
    // After No the old file must still be there, byte for byte.
    EXPECT_EQ(readAll(target()), QByteArray("oud"));
    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_TRUE(harness.messages.messages().front().text.contains(u"bestaat al"_s));

    harness.messages.clear();
    harness.messages.answerWith(MessageAnswer::Yes);
    // Name, folder and method are still set from the refused attempt, so only the answer differs.
    harness.save();
    EXPECT_EQ(readSamples(target()).frames(), 30 * Rate);
}

namespace {

void ageFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
}

// The selection goes through the export operation, as the command line's does: the silence
// of a gap is reported in the window, an old proof beside the target is taken away, and a
// part a killed run left in the folder is swept.
TEST_F(SpanExportTest, TheWindowsExportIsTheOperationWithItsReportsAndItsCare) {
    writeFile(target(), "oud");
    writeFile(harness.targetFolder + u"/fragment.txt"_s, "oude controlegegevens");
    writeFile(harness.targetFolder + u"/fragment.sha256"_s, "oude sommen");
    ageFile(harness.targetFolder + u"/.zendarc-verlaten.part"_s, "half");
    harness.messages.answerWith(MessageAnswer::Yes);
    editor.setSelection(spanFrame(8, 59, 45), spanFrame(9, 0, 5));
    harness.chooseSelectedPart(u"fragment"_s);
    harness.save();

    EXPECT_EQ(readSamples(target()).frames(), 20 * Rate);
    EXPECT_EQ(entriesOf(harness.targetFolder), QStringList{u"fragment.wav"_s});
    ASSERT_EQ(harness.messages.messages().size(), 2);
    const RecordedMessage& report = harness.messages.messages().back();
    const auto moment = [this](int hour, int minute, int second) {
        const timeline::Instant instant = clock.instantOf(Day, QTime(hour, minute, second));
        return timeline::dateTimeText(instant, clock) + timeline::offsetText(instant, clock);
    };
    EXPECT_EQ(report.text.toStdString(),
              (u"Het geselecteerde gedeelte werd opgeslagen als "_s + target() + u".\nVan "_s +
               moment(8, 59, 50) + u" tot "_s + moment(9, 0, 0) +
               u" (00:00:10.000) is er geen opname; daar staat stilte in het fragment."_s)
                  .toStdString());
    EXPECT_EQ(report.icon, MessageIcon::Information);
}

// A recording damaged where the selection needs it is refused with the clock times it could
// not read, and nothing is written.
TEST_F(SpanExportTest, ADamagedRecordingIsRefusedWithTheTimesItCouldNotRead) {
    const QString mp3 = harness.recordingsFolder + u"/1712202610.mp3"_s;
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_s, {u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s,
                                              u"-i"_s, u"sine=frequency=440:duration=120"_s,
                                              u"-c:a"_s, u"libmp3lame"_s, mp3}),
              0);
    QByteArray bytes = readAll(mp3);
    for (qsizetype i = bytes.size() / 3; i < bytes.size() / 2; ++i)
        bytes[i] = char((i * 7919) & 0xff);
    writeFile(mp3, bytes);
    editor.setSelection(spanFrame(10, 0, 5), spanFrame(10, 1, 55));
    harness.chooseSelectedPart(u"fragment"_s);
    harness.save();
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_TRUE(entriesOf(harness.targetFolder).isEmpty());
    ASSERT_EQ(harness.messages.messages().size(), 1);
    const RecordedMessage& message = harness.messages.messages().front();
    EXPECT_TRUE(
        message.text.startsWith(u"Het fragment is niet geschreven: de opname kon van 10:0"_s))
        << message.text.toStdString();
    EXPECT_EQ(message.title, u"Opslaan mislukt"_s);
}

} // namespace

namespace {

// "Annuleren" in the progress window stops the export: no clip, no proof, no hidden part,
// no message, and the dialog can save again.
TEST_F(SpanExportTest, AnnulerenStopsTheExportAndLeavesNothing) {
    editor.setSelection(0, editor.frameCount());
    harness.chooseSelectedPart(u"drie-uur"_s);
    harness.control<QCheckBox>("chkControle")->setChecked(true);
    QTest::mouseClick(harness.cmdSave(), Qt::LeftButton);
    auto* progress = harness.dialog().findChild<QDialog*>(u"frmVoortgang"_s);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), u"Opslaan"_s);
    auto* cancel = progress->findChild<QPushButton*>(u"cmdAnnuleren"_s);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), u"Annuleren"_s);
    EXPECT_FALSE(harness.cmdSave()->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !harness.dialog().isSaving(); }, 60'000));
    EXPECT_TRUE(harness.messages.messages().isEmpty());
    EXPECT_TRUE(entriesOf(harness.targetFolder).isEmpty());
    EXPECT_TRUE(harness.cmdSave()->isEnabled());
}

} // namespace

// "Van ... tot ..." starts from the editor's selection on the clock, and writes the typed
// stretch from the recordings folder, across the files and the hour, whatever the editor
// holds.
TEST_F(SpanExportTest, ATypedStretchIsWrittenFromTheClock) {
    editor.setSelection(spanFrame(8, 59, 40), spanFrame(9, 0, 10));
    harness.control<QRadioButton>("optMethode2")->click();
    QLineEdit* from = harness.control<QLineEdit>("txtVan");
    QLineEdit* to = harness.control<QLineEdit>("txtTot");
    EXPECT_EQ(from->text(), u"17-12-2026 08:59:40.000"_s);
    EXPECT_EQ(to->text(), u"17-12-2026 09:00:10.000"_s);
    EXPECT_EQ(from->accessibleName(), u"Exporteren van"_s);
    EXPECT_EQ(to->accessibleName(), u"Exporteren tot"_s);

    from->clear();
    QTest::keyClicks(from, u"17-12-2026 08:59:45"_s);
    to->clear();
    QTest::keyClicks(to, u"2026-12-17 09:00:05.5"_s);
    harness.txtFile()->clear();
    QTest::keyClicks(harness.txtFile(), u"fragment"_s);
    harness.control<QCheckBox>("chkControle")->setChecked(true);
    harness.save();

    const Samples clip = readSamples(target());
    const qint64 frames = 20 * Rate + Rate / 2;
    ASSERT_EQ(clip.frames(), frames);
    EXPECT_TRUE(clip.data == expected(3600 - 15, frames).data) << "the clip differs";
    EXPECT_EQ(checksumStatus(harness.targetFolder + u"/fragment.sha256"_s), 0);
    const auto fields = fieldsOf(harness.targetFolder + u"/fragment.txt"_s);
    EXPECT_EQ(fields.at(u"Bron 1"_s), u"171220260859.wav"_s);
    EXPECT_EQ(fields.at(u"Bron 2"_s), u"1712202609.wav"_s);
    ASSERT_EQ(harness.messages.messages().size(), 1);
    EXPECT_TRUE(harness.messages.messages().front().text.startsWith(
        u"Het tijdvak van 17-12-2026 08:59:45.000 tot 17-12-2026 09:00:05.500 werd opgeslagen "
        u"als "_s +
        target()))
        << harness.messages.messages().front().text.toStdString();
    EXPECT_EQ(editor.selectionStart(), spanFrame(8, 59, 40)) << "the selection stays";
}

TEST_F(SpanExportTest, ATypedStretchThatIsNoneIsRefusedAndNothingWritten) {
    struct Row {
        QString from;
        QString to;
        QString message;
    };
    const Row rows[] = {
        {u"17-12-2026 08:59"_s, u"09:00"_s,
         u"\"09:00\" is geen datum met een tijd. Typ ze als dd-mm-jjjj uu:mm:ss, bijvoorbeeld "
         u"17-12-2026 08:55:00. Er is niets opgeslagen."_s},
        {u"32-12-2026 08:59"_s, u"17-12-2026 09:00"_s,
         u"\"32-12-2026 08:59\" is geen datum met een tijd. Typ ze als dd-mm-jjjj uu:mm:ss, "
         u"bijvoorbeeld 17-12-2026 08:55:00. Er is niets opgeslagen."_s},
        {u"17-12-2026 09:00"_s, u"17-12-2026 09:00"_s,
         u"Het tijdvak tot 17-12-2026 09:00:00.000 eindigt niet na zijn begin, 17-12-2026 "
         u"09:00:00.000. Er is niets opgeslagen."_s},
    };
    harness.control<QRadioButton>("optMethode2")->click();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from.toStdString());
        harness.control<QLineEdit>("txtVan")->setText(row.from);
        harness.control<QLineEdit>("txtTot")->setText(row.to);
        harness.txtFile()->setText(u"fragment"_s);
        harness.messages.clear();
        harness.save();
        EXPECT_EQ(harness.messages.texts(), QStringList{row.message});
        EXPECT_TRUE(entriesOf(harness.targetFolder).isEmpty());
    }
}

// With one recording loaded, "Van ... tot ..." starts from the selection where that recording
// lies on the clock by its name.
TEST(TypedStretchOfARecording, StartsFromTheSelectionOnTheRecordingsClock) {
    class RecordingEditor : public FakeAudioEditor {
    public:
        int sampleRate() const override { return Rate; }
        int channelCount() const override { return Channels; }
        qint64 frameCount() const override { return 60 * Rate; }
        qint64 selectionStart() const override { return 10 * Rate; }
        qint64 selectionEnd() const override { return 20 * Rate + Rate / 4; }
    } editor;
    ExportHarness harness(editor);
    // The second file of its hour: it follows a minute of the first.
    makeNoise(harness.recordingsFolder + u"/1712202608a.wav"_s, 60);
    harness.currentRecordingPath = makeNoise(harness.recordingsFolder + u"/1712202608b.wav"_s, 60);
    harness.dialog().setRecordingsFolder([&harness] { return harness.recordingsFolder; });
    harness.control<QRadioButton>("optMethode2")->click();
    EXPECT_EQ(harness.control<QLineEdit>("txtVan")->text(), u"17-12-2026 08:01:10.000"_s);
    EXPECT_EQ(harness.control<QLineEdit>("txtTot")->text(), u"17-12-2026 08:01:20.250"_s);
    EXPECT_TRUE(harness.txtFile()->isEnabled());
    harness.wholeFile()->click();
    EXPECT_FALSE(harness.control<QLineEdit>("txtVan")->isEnabled());
}
