// Saving the selection: sample for sample what FFmpeg decodes of that range, as 16-bit
// PCM WAV at the source's rate and channels; and when it cannot be done, no file, no
// partial file, and an existing file left as it was.
#include "audio/decode/AudioDecoder.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "audio/editor/SelectionWriter.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using fixtures::words;

struct WavContents {
    SF_INFO info{};
    std::vector<std::int16_t> samples;
};

WavContents readWav(const QString& file) {
    WavContents contents;
    SNDFILE* handle = sf_open(file.toLocal8Bit().constData(), SFM_READ, &contents.info);
    if (handle == nullptr)
        return contents;
    contents.samples.resize(
        static_cast<std::size_t>(contents.info.frames * contents.info.channels));
    sf_readf_short(handle, contents.samples.data(), contents.info.frames);
    sf_close(handle);
    return contents;
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList(QStringList{QStringLiteral("*.part")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

struct Kind {
    const char* name;
    int rate;
    int channels;
    QStringList options;
};

// Test names and failure messages show the fixture's name.
[[maybe_unused]] void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

class SaveEveryKind : public testing::TestWithParam<Kind> {
protected:
    static AudioFixtures& fixtures() {
        static AudioFixtures instance;
        return instance;
    }
};

} // namespace

// The saved part holds exactly the samples of FFmpeg's own decode of that range, for
// ranges that start and end inside codec frames.
TEST_P(SaveEveryKind, SavedPartIsSampleExact) {
    const Kind& kind = GetParam();
    const QString name = QString::fromLatin1(kind.name);
    const QString file = name.endsWith(QLatin1String(".mpc"))
                             ? fixtures().makeMusepack(name, 8.0)
                             : fixtures().make(name, kind.rate, kind.channels, 8.0, kind.options);
    ASSERT_FALSE(file.isEmpty());
    const std::vector<std::int16_t> reference = AudioFixtures::ffmpegDecode(file);
    FfmpegAudioEditor editor;
    ASSERT_TRUE(editor.LoadFile(file));
    ASSERT_TRUE(editor.waitForPeaks(30000));
    const qint64 start = kind.rate + 333;
    const qint64 end = 6 * qint64(kind.rate) + 1027;
    editor.setSelection(start, end);
    const QString target = fixtures().path(name + QStringLiteral(".part-of.wav"));
    const zendarc::Result<void> result = editor.SaveSelectionAs(target, true, 1);
    ASSERT_TRUE(result.ok()) << result.message();

    const WavContents saved = readWav(target);
    EXPECT_EQ(saved.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(saved.info.samplerate, kind.rate);
    EXPECT_EQ(saved.info.channels, kind.channels);
    ASSERT_EQ(saved.info.frames, end - start);
    EXPECT_TRUE(std::equal(saved.samples.begin(), saved.samples.end(),
                           reference.begin() + start * kind.channels))
        << kind.name;
    EXPECT_TRUE(leftovers(fixtures().path(QString())).isEmpty());

    // Many small parts decoded side by side come out in order and just as exact.
    const QString pieces = fixtures().path(name + QStringLiteral(".pieces.wav"));
    const auto writer = audio::makeSndfileWriter();
    const audio::SaveOutcome outcome =
        audio::saveRange(file.toStdString(), start, end, pieces.toStdString(), *writer, 3, 7777);
    ASSERT_TRUE(outcome.ok()) << outcome.message();
    EXPECT_TRUE(readWav(pieces).samples == saved.samples) << kind.name;
}

INSTANTIATE_TEST_SUITE_P(
    SaveKinds, SaveEveryKind,
    testing::Values(Kind{"44100-2-16.wav", 44100, 2, words({"-c:a", "pcm_s16le"})},
                    Kind{"96000-1-24.wav", 96000, 1, words({"-c:a", "pcm_s24le"})},
                    Kind{"48000-6-f32.wav", 48000, 6, words({"-c:a", "pcm_f32le"})},
                    Kind{"44100-2-128k.mp3", 44100, 2,
                         words({"-c:a", "libmp3lame", "-b:a", "128k"})},
                    Kind{"48000-2.mp2", 48000, 2, words({"-c:a", "mp2"})},
                    Kind{"44100-2.ogg", 44100, 2, words({"-c:a", "libvorbis"})},
                    Kind{"44100-2.wma", 44100, 2, words({"-c:a", "wmav2"})},
                    Kind{"44100-2-sv8.mpc", 44100, 2, {}}),
    [](const testing::TestParamInfo<Kind>& row) {
        std::string name = row.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

namespace {

class SaveFailures : public testing::Test {
protected:
    void SetUp() override {
        source_ = fixtures_.make(QStringLiteral("source.wav"), 44100, 2, 3.0,
                                 words({"-c:a", "pcm_s16le"}));
        ASSERT_FALSE(source_.isEmpty());
        ASSERT_TRUE(editor_.LoadFile(source_));
        ASSERT_TRUE(editor_.waitForPeaks(30000));
        target_ = fixtures_.path(QStringLiteral("existing.wav"));
        QFile existing(target_);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(QByteArray("previous contents"));
    }
    QByteArray targetContents() const {
        QFile file(target_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    AudioFixtures fixtures_;
    FfmpegAudioEditor editor_;
    QString source_;
    QString target_;
};

// Fails on the given write call, as a full disk would.
class FailingWriter : public audio::PcmFileWriter {
public:
    explicit FailingWriter(int failingWrite) : failingWrite_(failingWrite) {}
    bool open(const std::filesystem::path& file, int rate, int channels,
              std::int64_t frames) override {
        return inner_->open(file, rate, channels, frames);
    }
    bool write(const std::int16_t* samples, std::size_t frames) override {
        return ++writes_ != failingWrite_ && inner_->write(samples, frames);
    }
    bool close() override { return inner_->close(); }
    std::string error() const override { return "de schijf is vol"; }
    std::string systemError() const override { return "No space left on device"; }

private:
    std::unique_ptr<audio::PcmFileWriter> inner_ = audio::makeSndfileWriter();
    int failingWrite_;
    int writes_ = 0;
};

} // namespace

TEST_F(SaveFailures, NothingSelectedWritesNothing) {
    editor_.setSelection(1000, 1000);
    const QString target = fixtures_.path(QStringLiteral("nothing.wav"));
    const zendarc::Result<void> result = editor_.SaveSelectionAs(target, true, 1);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(
        QString::fromStdString(result.message()),
        QStringLiteral("Er is niets geselecteerd: selecteer eerst een gedeelte van de opname."));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SaveFailures, MissingFolderIsReported) {
    editor_.setSelection(0, 44100);
    const zendarc::Result<void> result =
        editor_.SaveSelectionAs(fixtures_.path(QStringLiteral("gone/part.wav")), true, 1);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(QString::fromStdString(result.message()).contains(QStringLiteral("bestaat niet")))
        << result.message();
}

// A recording deleted after it was loaded cannot be saved from; the reason is given.
TEST_F(SaveFailures, DeletedSourceIsReported) {
    editor_.setSelection(0, 44100);
    ASSERT_TRUE(QFile::remove(source_));
    const QString target = fixtures_.path(QStringLiteral("from-deleted.wav"));
    const zendarc::Result<void> result = editor_.SaveSelectionAs(target, true, 1);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(QString::fromStdString(result.message()).contains(QStringLiteral("bestaat niet")))
        << result.message();
    EXPECT_FALSE(QFile::exists(target));
    editor_.Play(AudioEditor::PlayNormal);
    editor_.Stop();
}

// A write that fails part way leaves the existing target untouched and no temporary file.
TEST_F(SaveFailures, FailedWriteKeepsExistingFileAndLeavesNoPart) {
    editor_.setSelection(0, 3 * 44100);
    for (const int failingWrite : {1, 5}) {
        editor_.setWriterFactory(
            [failingWrite] { return std::make_unique<FailingWriter>(failingWrite); });
        const zendarc::Result<void> result = editor_.SaveSelectionAs(target_, true, 1);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(QString::fromStdString(result.message())
                        .endsWith(QStringLiteral("geschreven worden: de schijf is vol")))
            << result.message();
        EXPECT_TRUE(QString::fromStdString(result.failure().detail)
                        .endsWith(QStringLiteral(": No space left on device")))
            << result.failure().detail;
        EXPECT_EQ(targetContents(), QByteArray("previous contents"));
        EXPECT_TRUE(leftovers(fixtures_.path(QString())).isEmpty());
    }
}

// The real writer against a file-size limit, which refuses writes the way a full disk
// does (root is not exempt from it, unlike from a read-only folder).
TEST_F(SaveFailures, RealWriterOnFullDiskKeepsExistingFile) {
    editor_.setSelection(0, 3 * 44100);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 200 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const zendarc::Result<void> result = editor_.SaveSelectionAs(target_, true, 1);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(result.ok());
    // The reason in Dutch; libsndfile's and the system's words only in the detail.
    EXPECT_EQ(result.message(), "Het bestand kon niet volledig geschreven worden: het bestand "
                                "wordt te groot voor dit bestandssysteem");
    EXPECT_TRUE(result.failure().detail.ends_with(std::string("(") + std::strerror(EFBIG) + ")"))
        << result.failure().detail;
    EXPECT_EQ(targetContents(), QByteArray("previous contents"));
    EXPECT_TRUE(leftovers(fixtures_.path(QString())).isEmpty());

    // With room again the same save replaces the file with the complete part.
    const zendarc::Result<void> retry = editor_.SaveSelectionAs(target_, true, 1);
    ASSERT_TRUE(retry.ok()) << retry.message();
    EXPECT_EQ(readWav(target_).info.frames, 3 * 44100);
}

namespace {

// Removes the source once the temporary file is open: the decoders opened after that
// find nothing, as when the recording is deleted during the save.
class SourceRemovingWriter : public audio::PcmFileWriter {
public:
    explicit SourceRemovingWriter(QString source) : source_(std::move(source)) {}
    bool open(const std::filesystem::path& file, int rate, int channels,
              std::int64_t frames) override {
        QFile::remove(source_);
        return inner_->open(file, rate, channels, frames);
    }
    bool write(const std::int16_t* samples, std::size_t frames) override {
        return inner_->write(samples, frames);
    }
    bool close() override { return inner_->close(); }
    std::string error() const override { return inner_->error(); }

private:
    std::unique_ptr<audio::PcmFileWriter> inner_ = audio::makeSndfileWriter();
    QString source_;
};

// Counts the decoders opened by the save's other threads; the one opened first waits for them,
// so that it cannot read every piece before they are there to take some.
class OpenGate {
public:
    void opened() {
        {
            std::lock_guard lock(mutex_);
            ++opened_;
        }
        changed_.notify_all();
    }
    void waitFor(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return opened_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int opened_ = 0;
};

// A decoder that waits for the gate before it takes up a piece.
class GatedSource : public audio::SampleSource {
public:
    GatedSource(std::unique_ptr<audio::SampleSource> inner, OpenGate& gate, int count)
        : inner_(std::move(inner)), gate_(gate), count_(count) {}
    int sampleRate() const override { return inner_->sampleRate(); }
    int channels() const override { return inner_->channels(); }
    void setOutput(const audio::OutputFormat& format) override { inner_->setOutput(format); }
    const audio::OutputFormat& output() const override { return inner_->output(); }
    bool seek(std::int64_t frame, audio::SeekPrecision precision) override {
        gate_.waitFor(count_);
        return inner_->seek(frame, precision);
    }
    void setEnd(std::int64_t frame) override { inner_->setEnd(frame); }
    audio::DecodedBlock read() override { return inner_->read(); }
    bool damaged() const override { return inner_->damaged(); }
    bool cancelled() const override { return inner_->cancelled(); }
    bool exactSeekDecodesFromStart() const override { return inner_->exactSeekDecodesFromStart(); }

private:
    std::unique_ptr<audio::SampleSource> inner_;
    OpenGate& gate_;
    int count_;
};

QByteArray contentsOf(const QString& file) {
    QFile handle(file);
    return handle.open(QIODevice::ReadOnly) ? handle.readAll() : QByteArray();
}

} // namespace

// A source that lost part of the selection (shortened after loading, damaged in the
// middle, deleted while the parts are decoded) saves nothing: the old file stays, and the
// message names the stretch that could not be read.
TEST(SaveFromBadSource, UnreadableStretchFailsAndKeepsTheOldFile) {
    AudioFixtures fixtures;
    const QString wav = fixtures.make(QStringLiteral("10s.wav"), 44100, 2, 10.0,
                                      words({"-c:a", "pcm_s16le", "-bitexact"}));
    const QString mp3 = fixtures.make(QStringLiteral("10s.mp3"), 44100, 2, 10.0,
                                      words({"-c:a", "libmp3lame", "-b:a", "128k"}));
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(mp3.isEmpty());
    const QString target = fixtures.path(QStringLiteral("deel.wav"));
    const QString message = QStringLiteral(
        "Het geselecteerde gedeelte is niet bewaard: de opname kon van %1 tot %2 niet gelezen "
        "worden (beschadigd, ingekort of verwijderd?).");

    // Shortened to its first five seconds after loading; a selection of 1 s to 9 s.
    {
        ASSERT_TRUE(QFile::copy(wav, fixtures.path(QStringLiteral("cut.wav"))));
        const QString source = fixtures.path(QStringLiteral("cut.wav"));
        FfmpegAudioEditor editor;
        ASSERT_TRUE(editor.LoadFile(source));
        ASSERT_TRUE(editor.waitForPeaks(30000));
        ASSERT_TRUE(fixtures.write(QStringLiteral("deel.wav"), "previous contents").size() > 0);
        ASSERT_EQ(::truncate(source.toLocal8Bit().constData(), 44 + 5 * 44100 * 4), 0);
        editor.setSelection(44100, 9 * 44100);
        const zendarc::Result<void> result = editor.SaveSelectionAs(target, true, 1);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(
            QString::fromStdString(result.message()).left(message.indexOf(QLatin1String("%1"))),
            message.left(message.indexOf(QLatin1String("%1"))));
        EXPECT_TRUE(QString::fromStdString(result.message())
                        .contains(QStringLiteral("tot 00:00:09.000 niet gelezen")))
            << result.message();
        EXPECT_EQ(contentsOf(target), QByteArray("previous contents"));
        EXPECT_TRUE(leftovers(fixtures.path(QString())).isEmpty());
    }
    // Pieces written by decoders that open after the source is gone.
    for (const unsigned threads : {1u, 4u}) {
        const QString source = fixtures.path(QStringLiteral("deleted.wav"));
        QFile::remove(source);
        ASSERT_TRUE(QFile::copy(wav, source));
        SourceRemovingWriter writer(source);
        // The first decoder, opened before the removal, holds back until the other threads
        // have tried to open theirs; in pieces of 0.1 s there are plenty left for them.
        OpenGate gate;
        std::atomic<bool> first{true};
        const audio::SourceOpener open = [&](const std::atomic<bool>* cancel)
            -> zendarc::Result<std::unique_ptr<audio::SampleSource>> {
            auto opened = audio::AudioDecoder::open(source.toStdString(), cancel);
            std::unique_ptr<audio::SampleSource> decoder =
                opened ? std::move(*opened) : std::unique_ptr<audio::AudioDecoder>();
            if (first.exchange(false))
                return std::unique_ptr<audio::SampleSource>(std::make_unique<GatedSource>(
                    std::move(decoder), gate, static_cast<int>(threads) - 1));
            gate.opened();
            if (!opened)
                return opened.failure();
            return decoder;
        };
        const audio::SaveOutcome outcome =
            audio::saveRange(open, 0, 8 * 44100, target.toStdString(), writer, threads, 4410);
        if (threads == 1) {
            // One decoder, opened before, reads the whole range from its open file.
            EXPECT_TRUE(outcome.ok()) << outcome.message();
            EXPECT_EQ(readWav(target).info.frames, 8 * 44100);
        } else {
            ASSERT_FALSE(outcome.ok());
            EXPECT_TRUE(QString::fromStdString(outcome.message()).startsWith(message.left(40)))
                << outcome.message();
            EXPECT_EQ(readWav(target).info.frames, 8 * 44100); // the file saved just before
        }
        EXPECT_TRUE(leftovers(fixtures.path(QString())).isEmpty());
    }
    // An MP3 with garbage from 40 % to 55 % of its bytes, a selection across it.
    {
        QByteArray bytes = contentsOf(mp3);
        for (qsizetype i = bytes.size() * 4 / 10; i < bytes.size() * 55 / 100; ++i)
            bytes[i] = char((i * 7919) & 0xff);
        const QString source = fixtures.write(QStringLiteral("damaged.mp3"), bytes);
        ASSERT_TRUE(fixtures.write(QStringLiteral("deel.wav"), "previous contents").size() > 0);
        const auto writer = audio::makeSndfileWriter();
        const audio::SaveOutcome outcome = audio::saveRange(
            source.toStdString(), 44100, 9 * 44100, target.toStdString(), *writer, 0, 44100);
        ASSERT_FALSE(outcome.ok());
        EXPECT_TRUE(QString::fromStdString(outcome.message()).startsWith(message.left(40)))
            << outcome.message();
        EXPECT_EQ(contentsOf(target), QByteArray("previous contents"));
        EXPECT_TRUE(leftovers(fixtures.path(QString())).isEmpty());
    }
}

// Every name the file system takes can be saved under, up to its 255 bytes: the temporary
// file beside it must not need a longer name.
TEST(SaveNames, LongestNamesTheFileSystemTakesAreSaved) {
    AudioFixtures fixtures;
    const QString source =
        fixtures.make(QStringLiteral("1s.wav"), 44100, 1, 1.0, words({"-c:a", "pcm_s16le"}));
    ASSERT_FALSE(source.isEmpty());
    for (const int length : {236, 244, 251, 255}) {
        const QString name = QString(length - 4, QLatin1Char('n')) + QStringLiteral(".wav");
        const QString target = fixtures.path(name);
        const auto writer = audio::makeSndfileWriter();
        const audio::SaveOutcome outcome =
            audio::saveRange(source.toStdString(), 100, 20000, target.toStdString(), *writer);
        ASSERT_TRUE(outcome.ok()) << length << ": " << outcome.message();
        EXPECT_EQ(readWav(target).info.frames, 19900) << length;
    }
    EXPECT_TRUE(leftovers(fixtures.path(QString())).isEmpty());
}
