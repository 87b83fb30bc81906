// What LoadFile tells the user: the format of a file that opens, the reason for one that
// does not; the editor stays usable either way.
#include "audio/decode/AudioDecoder.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "files/FileNames.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Loads files into a real FfmpegAudioEditor and checks its description, signals and state
// afterwards. Two tests replace the function that opens files, to hold an open back or to remove
// the file right after it, which makes outcomes that depend on timing repeatable. The replacement
// has to be set before LoadFile. Results of background work are awaited with a signal spy or
// waitForPeaks before they are checked.
QStringList options(std::initializer_list<const char*> words) {
    QStringList list;
    for (const char* word : words)
        list << QString::fromLatin1(word);
    return list;
}

// Holds every open of a file whose name contains "slow" until released, as a stalled
// disk would; other files open at once.
class StalledDisk {
public:
    FileOpener::OpenFunction opener() {
        return [this](const std::filesystem::path& file, const std::atomic<bool>* cancel) {
            if (file.filename().string().find("slow") != std::string::npos) {
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return released_ || cancel->load(); });
            }
            return audio::AudioDecoder::open(file, cancel);
        };
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

} // namespace

// An open that takes long leaves the window free: LoadFile returns with the file still
// being opened, and the editor reports the outcome when it is in. A later LoadFile
// replaces a pending one, whose result then never shows.
TEST(EditorLoad, SlowOpenReturnsAtOnceAndReportsWhenDone) {
    AudioFixtures fixtures;
    const QString slow =
        fixtures.make(QStringLiteral("slow.wav"), 44100, 2, 1.0, options({"-c:a", "pcm_s16le"}));
    const QString quick =
        fixtures.make(QStringLiteral("quick.wav"), 22050, 1, 1.0, options({"-c:a", "pcm_s16le"}));
    const QString slowLetter =
        fixtures.write(QStringLiteral("slow-letter.wav"), QByteArray("Beste collega,\n"));
    ASSERT_FALSE(slow.isEmpty());
    ASSERT_FALSE(quick.isEmpty());
    const QString opening = QStringLiteral("Het bestand wordt geopend ...");

    for (const QString& file : {slow, slowLetter}) {
        StalledDisk disk;
        FfmpegAudioEditor editor;
        editor.setOpenFunction(disk.opener());
        editor.setOpenWaitMilliseconds(20);
        QSignalSpy finished(&editor, &AudioEditor::LoadFinished);
        QSignalSpy described(&editor, &AudioEditor::FormatDescriptionChanged);
        EXPECT_TRUE(editor.LoadFile(file));
        EXPECT_EQ(editor.FormatDescription(), opening);
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(editor.frameCount(), 0);
        editor.setSelection(0, 100);
        EXPECT_EQ(
            editor.SaveSelectionAs(fixtures.path(QStringLiteral("out.wav")), true, 1).message(),
            "De opname wordt nog geopend; probeer het zo opnieuw.");
        editor.Play(AudioEditor::PlayNormal);
        EXPECT_FALSE(editor.isPlaying());

        disk.release();
        ASSERT_TRUE(finished.wait(20000));
        const bool opened = file == slow;
        EXPECT_EQ(finished.at(0).at(0).toBool(), opened);
        EXPECT_EQ(described.count(), 1);
        if (opened) {
            EXPECT_TRUE(editor.FormatDescription().startsWith(
                QStringLiteral("WAV-bestand, PCM 16 bit, 44100 Hz, stereo")))
                << editor.FormatDescription().toStdString();
            EXPECT_TRUE(editor.waitForPeaks(20000));
            EXPECT_EQ(editor.frameCount(), 44100);
        } else {
            EXPECT_TRUE(editor.FormatDescription().contains(QStringLiteral("geen geluidsbestand")))
                << editor.FormatDescription().toStdString();
        }
    }

    StalledDisk disk;
    FfmpegAudioEditor editor;
    editor.setOpenFunction(disk.opener());
    editor.setOpenWaitMilliseconds(20);
    QSignalSpy finished(&editor, &AudioEditor::LoadFinished);
    EXPECT_TRUE(editor.LoadFile(slow));
    EXPECT_TRUE(editor.LoadFile(quick));
    // The quick file opens within the wait, or soon after on a loaded machine.
    if (finished.isEmpty())
        finished.wait(20000);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    disk.release();
    ASSERT_TRUE(editor.waitForPeaks(20000));
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(editor.sampleRate(), 22050);
    EXPECT_TRUE(editor.FormatDescription().contains(QStringLiteral("22050 Hz")));
}

// A file that disappears once it is opened, before its waveform is read, is said to be
// gone, not described as a file of no length that is cut off and damaged.
TEST(EditorLoad, FileGoneAfterOpeningSaysSo) {
    AudioFixtures fixtures;
    for (const char* name : {"gone.mp3", "gone.wav"}) {
        const QString file = fixtures.make(QString::fromLatin1(name), 44100, 2, 2.0,
                                           QString::fromLatin1(name).endsWith(u"mp3")
                                               ? options({"-c:a", "libmp3lame"})
                                               : options({"-c:a", "pcm_s16le"}));
        ASSERT_FALSE(file.isEmpty());
        FfmpegAudioEditor editor;
        editor.setOpenFunction(
            [](const std::filesystem::path& path, const std::atomic<bool>* cancel) {
                auto decoder = audio::AudioDecoder::open(path, cancel);
                std::filesystem::remove(path);
                return decoder;
            });
        ASSERT_TRUE(editor.LoadFile(file)) << name;
        ASSERT_TRUE(editor.waitForPeaks(20000)) << name;
        EXPECT_EQ(editor.FormatDescription(),
                  QStringLiteral("Het bestand kan niet meer gelezen worden: het bestaat niet "
                                 "(meer)."))
            << name;
    }
}

TEST(EditorLoad, DescribesEveryKindInDutch) {
    AudioFixtures fixtures;
    // The descriptions are compared as beginnings. PCM rates can be worked out: 44100 x 16 x 2 is
    // 1411 kbit/s and 48000 x 32 x 6 is 9216. For lossy files the text stops before digits that
    // encoder padding can change.
    const struct {
        const char* name;
        int rate;
        int channels;
        QStringList encoder;
        const char* description;
    } rows[] = {
        {"44100-2-16.wav", 44100, 2, options({"-c:a", "pcm_s16le"}),
         "WAV-bestand, PCM 16 bit, 44100 Hz, stereo, 1411 kbit/s, duur 00:00:02.000"},
        {"8000-1-u8.wav", 8000, 1, options({"-c:a", "pcm_u8"}),
         "WAV-bestand, PCM 8 bit, 8000 Hz, mono, 64 kbit/s, duur 00:00:02.000"},
        {"48000-6-f32.wav", 48000, 6, options({"-c:a", "pcm_f32le"}),
         "WAV-bestand, PCM 32 bit drijvende komma, 48000 Hz, 6 kanalen, 9216 kbit/s, duur "
         "00:00:02.000"},
        {"44100-2-128k.mp3", 44100, 2, options({"-c:a", "libmp3lame", "-b:a", "128k"}),
         "MPEG-audio-bestand, MPEG Layer 3 (mp3), 44100 Hz, stereo, 128 kbit/s, duur 00:00:02.0"},
        {"48000-1-mp2.mpeg", 48000, 1, options({"-c:a", "mp2", "-b:a", "128k", "-f", "mpeg"}),
         "MPEG-programmastroom-bestand, MPEG Layer 2 (mp2), 48000 Hz, mono"},
        {"44100-2.ogg", 44100, 2, options({"-c:a", "libvorbis"}),
         "Ogg-bestand, Ogg Vorbis, 44100 Hz, stereo"},
        {"22050-1.wma", 22050, 1, options({"-c:a", "wmav2", "-b:a", "64k"}),
         "Windows Media (ASF)-bestand, Windows Media Audio 2, 22050 Hz, mono, 64 kbit/s, duur "
         "00:00:02"},
    };
    // One editor takes all the files in turn, so each load must replace the description and rate
    // of the one before.
    FfmpegAudioEditor editor;
    for (const auto& row : rows) {
        const QString file =
            fixtures.make(QString::fromLatin1(row.name), row.rate, row.channels, 2.0, row.encoder);
        ASSERT_FALSE(file.isEmpty()) << row.name;
        EXPECT_TRUE(editor.LoadFile(file)) << row.name;
        EXPECT_TRUE(editor.FormatDescription().startsWith(QString::fromUtf8(row.description)))
            << row.name << ": " << editor.FormatDescription().toStdString();
        EXPECT_EQ(editor.sampleRate(), row.rate);
    }
    const QString mpc = fixtures.makeMusepack(QStringLiteral("sv8.mpc"), 2.0);
    ASSERT_FALSE(mpc.isEmpty());
    EXPECT_TRUE(editor.LoadFile(mpc));
    EXPECT_TRUE(editor.FormatDescription().startsWith(
        QStringLiteral("Musepack-bestand, Musepack SV8, 44100 Hz, stereo")))
        << editor.FormatDescription().toStdString();
}

// A file that cannot be opened leaves no file in the editor, a reason in the description,
// and every other operation harmless.
TEST(EditorLoad, UnopenableFileSaysWhyAndLeavesEditorUsable) {
    AudioFixtures fixtures;
    const QString good =
        fixtures.make(QStringLiteral("good.wav"), 44100, 2, 1.0, options({"-c:a", "pcm_s16le"}));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* description;
    } rows[] = {
        {"empty.mp3", QByteArray(), "Het bestand kan niet geopend worden: het is leeg (0 bytes)."},
        {"letter.wav", QByteArray("Beste collega,\n").repeated(100),
         "Het bestand kan niet geopend worden: het is geen geluidsbestand van een soort die het "
         "programma kent (wav, mp3, mp2, mp1, mpeg, ogg, mpc, mp+ of wma), of het is beschadigd."},
    };
    FfmpegAudioEditor editor;
    for (const auto& row : rows) {
        ASSERT_TRUE(editor.LoadFile(good));
        const QString file = fixtures.write(QString::fromLatin1(row.name), row.bytes);
        EXPECT_FALSE(editor.LoadFile(file));
        EXPECT_EQ(editor.FormatDescription(), QString::fromUtf8(row.description));
        EXPECT_EQ(editor.frameCount(), 0);
        editor.Play(AudioEditor::PlayNormal);
        editor.Play(AudioEditor::PlayLooped);
        editor.ZoomIn();
        editor.ZoomOut();
        editor.ZoomFull();
        editor.Stop();
        EXPECT_FALSE(
            editor.SaveSelectionAs(fixtures.path(QStringLiteral("out.wav")), true, 1).ok());
        EXPECT_FALSE(QFile::exists(fixtures.path(QStringLiteral("out.wav"))));
    }
    EXPECT_FALSE(editor.LoadFile(fixtures.path(QStringLiteral("gone.mp3"))));
    EXPECT_EQ(editor.FormatDescription(),
              QStringLiteral("Het bestand kan niet geopend worden: het bestaat niet (meer)."));
}

// A recorder on a Latin-1 system names files in bytes that are not UTF-8: the editor opens
// such a recording by its own bytes and saves a part of it into a folder named the same way.
TEST(EditorLoad, NamesThatAreNotUtf8AreOpenedAndSavedByTheirOwnBytes) {
    AudioFixtures fixtures;
    const QString made =
        fixtures.make(QStringLiteral("made.wav"), 44100, 2, 2.0, options({"-c:a", "pcm_s16le"}));
    ASSERT_FALSE(made.isEmpty());
    const std::filesystem::path folder = FileNames::toPath(fixtures.path(QString()));
    const std::filesystem::path recording = folder / "0403202608 caf\xe9.wav";
    const std::filesystem::path parts = folder / "stukken \xe9t\xe9";
    std::filesystem::rename(FileNames::toPath(made), recording);
    std::filesystem::create_directory(parts);

    FfmpegAudioEditor editor;
    ASSERT_TRUE(editor.LoadFile(FileNames::fromPath(recording)));
    ASSERT_TRUE(editor.waitForPeaks(20000));
    EXPECT_EQ(editor.FormatDescription(),
              QStringLiteral(
                  "WAV-bestand, PCM 16 bit, 44100 Hz, stereo, 1411 kbit/s, duur 00:00:02.000"));
    editor.setSelection(0, 44100);
    const zendarc::Result<void> saved =
        editor.SaveSelectionAs(FileNames::fromPath(parts / "deel \xe9.wav"), true, 1);
    EXPECT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(std::filesystem::file_size(parts / "deel \xe9.wav"), 44u + 44100u * 4u);
}
