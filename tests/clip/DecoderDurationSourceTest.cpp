// The lengths the timeline gets from the decoder: what a straight decode by the ffmpeg
// command delivers, for every kind of recording; a cut-off file by what is left of it; a
// WAV still being written (its header not yet updated) by the samples present.
#include "clip/DecoderDurationSource.h"

#include "clip/ClipFixtures.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Decodes the whole file to raw 16-bit samples on standard output and divides the byte count by 2
// bytes times the channels, so one frame holds a sample for each channel. No channel count is
// passed to ffmpeg, so the argument must match what the file itself holds.
std::int64_t ffmpegFrames(const QString& file, int channels) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                   QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    // Waiting also collects the output as it arrives, so a long decode does not stall on a full
    // pipe.
    process.waitForFinished(60'000);
    return process.readAllStandardOutput().size() / (2 * channels);
}

using fixtures::words;

TEST(DecoderDurationSource, LengthsAreWhatAStraightDecodeDelivers) {
    ClipFixtures fixtures;
    const QString wav = fixtures.writeWav(QStringLiteral("bron.wav"), 44100, 2, 14.5, 1);
    const struct {
        const char* name;
        QStringList options;
    } rows[] = {
        {"lame.mp3", words({"-c:a", "libmp3lame", "-b:a", "128k"})},
        {"vbr.mp3", words({"-c:a", "libmp3lame", "-q:a", "4"})},
        {"zonder-kop.mp3", words({"-c:a", "libmp3lame", "-b:a", "96k", "-write_xing", "0"})},
        {"laag.mp2", words({"-c:a", "mp2", "-b:a", "192k"})},
        {"vorbis.ogg", words({"-c:a", "libvorbis", "-q:a", "4"})},
        {"wma2.wma", words({"-c:a", "wmav2", "-b:a", "128k"})},
        {"24bit.wav", words({"-c:a", "pcm_s24le"})},
    };
    clip::DecoderDurationSource source;
    for (const auto& row : rows) {
        const QString file = fixtures.encode(QString::fromLatin1(row.name), wav, row.options);
        ASSERT_FALSE(file.isEmpty()) << row.name;
        const auto length = source.lengthOf(file);
        ASSERT_TRUE(length) << row.name << length.message();
        EXPECT_TRUE(length->usable()) << row.name;
        EXPECT_EQ(length->sampleRate, 44100) << row.name;
        EXPECT_EQ(length->frames, ffmpegFrames(file, 2)) << row.name;
    }
    EXPECT_EQ(source.lengthOf(wav)->frames, 14.5 * 44100);
}

TEST(DecoderDurationSource, ACutOffFileAndAWavStillBeingWritten) {
    ClipFixtures fixtures;
    const QString wav = fixtures.writeWav(QStringLiteral("bron.wav"), 8000, 1, 30, 2);
    const QString mp3 = fixtures.encode(QStringLiteral("heel.mp3"), wav,
                                        words({"-c:a", "libmp3lame", "-b:a", "64k"}));
    QFile whole(mp3);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut =
        fixtures.write(QStringLiteral("afgebroken.mp3"), whole.readAll().left(whole.size() / 3));
    clip::DecoderDurationSource source;
    EXPECT_EQ(source.lengthOf(cut)->frames, ffmpegFrames(cut, 1));
    EXPECT_LT(source.lengthOf(cut)->frames, 11 * 8000);

    // A recorder still writing leaves the data size open (all ones) and appends samples.
    QFile growing(wav);
    ASSERT_TRUE(growing.open(QIODevice::ReadWrite));
    const qsizetype data = growing.readAll().indexOf("data");
    ASSERT_GT(data, 0);
    growing.seek(data + 4);
    growing.write("\xff\xff\xff\xff", 4);
    growing.flush();
    const auto before = source.lengthOf(wav);
    growing.seek(growing.size());
    growing.write(QByteArray(2 * 8000 * 5, '\x01'));
    growing.close();
    EXPECT_EQ(before->frames, 30 * 8000);
    EXPECT_EQ(source.lengthOf(wav)->frames, 35 * 8000);

    const QString kapot = fixtures.write(QStringLiteral("kapot.mp3"), "ID3 maar geen geluid");
    const auto broken = source.lengthOf(kapot);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(QString::fromStdString(broken.message())
                    .startsWith(QStringLiteral("Het bestand kan niet geopend worden")))
        << broken.message();
    // The log names the file and FFmpeg's own reason after it.
    const std::string& detail = broken.failure().detail;
    EXPECT_TRUE(detail.starts_with((kapot + QStringLiteral(": ")).toStdString())) << detail;
    EXPECT_GT(detail.size(), (kapot + QStringLiteral(": ")).toStdString().size()) << detail;
}

} // namespace
