// Saving the selected part through the export dialog with the real audio editor: the WAV
// that is written holds exactly the selected sample frames of the loaded recording.
#include "audio/editor/FfmpegAudioEditor.h"
#include "export/ExportHarness.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Pcm16 {
    int channels = 0;
    int sampleRate = 0;
    int format = 0;
    std::vector<short> samples; // interleaved
};

// Reads a whole file as 16-bit samples. A file that cannot be opened gives zero channels, rate and
// format and no samples, so the comparisons in a test fail instead of the read crashing.
Pcm16 readPcm16(const QString& path) {
    // libsndfile wants the format field to be zero before it opens a file for reading, which the
    // empty braces see to.
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    // The buffer needs its full size before the read, because libsndfile writes through the bare
    // pointer. One frame takes one short for each channel.
    Pcm16 pcm{info.channels, info.samplerate, info.format,
              std::vector<short>(static_cast<std::size_t>(info.frames * info.channels))};
    sf_readf_short(file, pcm.samples.data(), info.frames);
    sf_close(file);
    return pcm;
}

// Noise in both channels (different in each), so a selection shifted by even one frame or
// with its channels swapped cannot match.
QString generateNoiseFixture(const QString& folder) {
    const QString path = folder + u"/44100-2-16.wav"_s;
    // The two noise types go to one channel each. Half a second at 44100 Hz gives 22050 frames,
    // which the ranges in the tests have to fit into.
    const int status = QProcess::execute(
        u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s, u"16"_s, path,
                   u"synth"_s, u"0.5"_s, u"whitenoise"_s, u"pinknoise"_s, u"vol"_s, u"0.5"_s});
    EXPECT_EQ(status, 0) << "sox could not make the fixture";
    return path;
}

class SelectionExportTest : public testing::Test {
protected:
    // The order of these members matters: the harness keeps to this editor, and the fixture is
    // written into a folder that the harness makes. They are destroyed in reverse, so the dialog
    // goes before its editor.
    FfmpegAudioEditor editor;
    ExportHarness harness{editor};
    QString fixture = generateNoiseFixture(harness.recordingsFolder);
};

TEST_F(SelectionExportTest, SavedWavHoldsExactlyTheSelectedFrames) {
    ASSERT_TRUE(editor.LoadFile(fixture));
    ASSERT_TRUE(editor.waitForPeaks(30000));
    const Pcm16 recording = readPcm16(fixture);
    ASSERT_EQ(recording.channels, 2);
    const qint64 frames = editor.frameCount();
    // The samples are interleaved stereo, so there are two shorts to a frame.
    ASSERT_EQ(frames, qint64(recording.samples.size() / 2));
    struct Range {
        qint64 start;
        qint64 end;
    };
    // The end is exclusive: 12345 to 12346 is a single frame. The others cover the very start, a
    // stretch in the middle and the last 777 frames up to the end of the recording.
    const Range ranges[] = {{0, 1000}, {12345, 12346}, {4410, 17640}, {frames - 777, frames}};
    const QString target = harness.targetFolder + u"/deel.wav"_s;
    // Each part after the first replaces the one before, as the user agrees.
    harness.messages.answerWith(MessageAnswer::Yes);
    for (const Range& range : ranges) {
        SCOPED_TRACE(testing::Message() << range.start << ".." << range.end);
        // Told by its start frame, which works because no other range starts at 0. A second range
        // from 0 would be taken for the first save and expect no question.
        const bool first = range.start == ranges[0].start;
        harness.messages.clear();
        editor.setSelection(range.start, range.end);
        ASSERT_TRUE(editor.hasSelection());
        // Typed with spaces around it and without an extension; the dialog has to turn it into
        // deel.wav.
        harness.chooseSelectedPart(u" deel "_s);
        harness.save();

        EXPECT_EQ(harness.messages.texts(),
                  first ? QStringList()
                        : QStringList{u"Het bestand "_s + target +
                                      u" bestaat al. Wilt u het vervangen?"_s});
        const Pcm16 saved = readPcm16(target);
        EXPECT_EQ(saved.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(saved.channels, 2);
        EXPECT_EQ(saved.sampleRate, 44100);
        // Frame numbers are doubled to index the shorts: 4410 to 17640 becomes 8820 to 35280,
        // which is 13230 frames.
        const std::vector<short> selected(recording.samples.begin() + range.start * 2,
                                          recording.samples.begin() + range.end * 2);
        EXPECT_EQ(saved.samples, selected);
    }
    // One entry after four saves shows that no temporary file stays behind and that the spaces did
    // not end up in a second name.
    EXPECT_EQ(entriesOf(harness.targetFolder), QStringList{u"deel.wav"_s});
}

// The loaded recording is never replaced by a part of itself, also not through a linked
// folder: the save is refused before the editor writes anything.
TEST_F(SelectionExportTest, APartSavedOverTheLoadedRecordingIsRefusedAndTheRecordingKept) {
    ASSERT_TRUE(editor.LoadFile(fixture));
    ASSERT_TRUE(editor.waitForPeaks(30000));
    // The dialog learns from this path which file is loaded; loading it in the editor does not set
    // it.
    harness.currentRecordingPath = fixture;
    const QByteArray before = readAll(fixture);
    const QString linked = harness.root.filePath(u"koppeling"_s);
    ASSERT_TRUE(QFile::link(harness.recordingsFolder, linked));
    editor.setSelection(1000, 2000);

    for (const QString& folder : {harness.recordingsFolder, linked}) {
        SCOPED_TRACE(folder.toStdString());
        harness.messages.clear();
        ASSERT_TRUE(harness.Dir1()->setPath(folder));
        harness.chooseSelectedPart(u"44100-2-16"_s);
        harness.save();
        // Exactly one message: the refusal comes without a question about replacing the file
        // first.
        ASSERT_EQ(harness.messages.messages().size(), 1);
        EXPECT_EQ(harness.messages.messages().first().title, u"Bestand wordt niet vervangen"_s);
        EXPECT_EQ(readAll(fixture), before);
        EXPECT_EQ(entriesOf(harness.recordingsFolder), QStringList{u"44100-2-16.wav"_s});
    }
}

TEST_F(SelectionExportTest, NoRecordingOrNoSelectionIsNamedAndWritesNothing) {
    const QString noRecording = u"Er is geen opname geladen."_s;
    const QString noSelection =
        u"Er is niets geselecteerd: selecteer eerst een gedeelte van de opname."_s;
    // The first save comes before any file is loaded. The typed name and the chosen method stay in
    // the dialog, so the second save only needs the recording to be loaded.
    harness.chooseSelectedPart(u"deel"_s);
    harness.save();
    ASSERT_TRUE(editor.LoadFile(fixture));
    ASSERT_FALSE(editor.hasSelection());
    harness.save();

    // The messages are not cleared between the two saves, so the list holds both in order.
    EXPECT_EQ(harness.messages.texts(), QStringList({noRecording, noSelection}));
    for (const RecordedMessage& message : harness.messages.messages()) {
        EXPECT_EQ(message.title, u"Opslaan mislukt"_s);
        EXPECT_EQ(message.icon, MessageIcon::Critical);
    }
    EXPECT_TRUE(entriesOf(harness.targetFolder).isEmpty());
    EXPECT_TRUE(harness.dialog().isVisible());
}

} // namespace
