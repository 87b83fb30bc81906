// WAV files whose header and size disagree, read by our own header reader: a data size
// smaller than the file followed by silence, sizes that wrapped past 4 GiB, a file
// shorter than its header. The big ones are sparse files, which take no disk space.
#include "audio/decode/AudioDecoder.h"
#include "audio/decode/WavLayout.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t Rate = 44100;
constexpr std::int64_t FrameBytes = 4; // 16-bit stereo
constexpr std::int64_t Header = 44;

struct Case {
    const char* name;
    quint32 dataSizeField;
    qint64 fileBytes;
    std::int64_t frames;        // what the file holds
    std::int64_t claimedFrames; // what its header claims that can be right, -1 for none
    bool lengthFromFileSize;
    const char* duration; // the end of the format line once the waveform is in
};

// 8 h 10 min of 16-bit stereo is 4.83 GiB; a 32-bit size field keeps 1 h 24 min 12 s.
constexpr std::int64_t LongFrames = (8 * 3600 + 10 * 60) * Rate;

const Case cases[] = {
    // One second of samples, then 2 GiB of digital silence that is no part of them.
    {"short-size-silence.wav", quint32(Rate* FrameBytes), Header + (qint64(2) << 30), Rate, Rate,
     false, "duur 00:00:01.000"},
    {"wrapped-8h10.wav", quint32(std::uint64_t(LongFrames* FrameBytes) & 0xFFFFFFFFu),
     Header + LongFrames* FrameBytes, LongFrames, -1, true,
     "duur 08:10:00.000 (lengte uit de bestandsgrootte: de kop van het bestand klopt niet)"},
    {"cut-to-half.wav", quint32(10 * Rate * FrameBytes), Header + 5 * Rate* FrameBytes, 5 * Rate,
     10 * Rate, false,
     "duur 00:00:05.000 (afgebroken: korter dan de kop van het bestand aangeeft)"},
    {"no-size.wav", 0, Header + 3 * Rate* FrameBytes, 3 * Rate, -1, true,
     "duur 00:00:03.000 (lengte uit de bestandsgrootte: de kop van het bestand klopt niet)"},
};

class WavHeaders : public testing::TestWithParam<Case> {
protected:
    static AudioFixtures& fixtures() {
        static AudioFixtures instance;
        return instance;
    }
    QString makeFixture() const {
        const Case& row = GetParam();
        return fixtures().sparseWav(QString::fromLatin1(row.name), int(Rate), 2, row.dataSizeField,
                                    row.fileBytes);
    }
};

[[maybe_unused]] void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

} // namespace

// The length is what the file holds of what the header describes; the last second of it
// decodes at its own position, and nothing past it.
TEST_P(WavHeaders, LengthAndLastSecondComeFromTheSamplesPresent) {
    const Case& row = GetParam();
    const QString file = makeFixture();
    ASSERT_FALSE(file.isEmpty());
    const audio::WavReading reading = audio::readWavLayout(file.toStdString());
    ASSERT_EQ(reading.header, audio::WavHeader::Readable);
    EXPECT_EQ(reading.layout.frames, row.frames);
    EXPECT_EQ(reading.layout.claimedFrames, row.claimedFrames);
    EXPECT_EQ(reading.layout.lengthFromFileSize, row.lengthFromFileSize);

    auto opened = audio::AudioDecoder::open(file.toStdString());
    ASSERT_TRUE(opened) << opened.message();
    std::unique_ptr<audio::AudioDecoder> decoder = std::move(*opened);
    const audio::LengthEstimate estimate = audio::estimateLength(decoder->info());
    EXPECT_EQ(estimate.frames, row.frames);
    EXPECT_EQ(estimate.shorterThanClaimed, row.claimedFrames > row.frames);
    decoder->setOutput({audio::SampleType::Int16, 0, 0});
    const std::int64_t from = row.frames - Rate / 2;
    ASSERT_TRUE(decoder->seek(from));
    std::int64_t frames = 0;
    for (audio::DecodedBlock block = decoder->read(); block.frames > 0; block = decoder->read()) {
        EXPECT_EQ(block.sourceFrame, from + frames);
        frames += std::int64_t(block.frames);
    }
    EXPECT_EQ(frames, Rate / 2) << row.name;
}

// The format line says how long the file is and why that differs from its header.
TEST_P(WavHeaders, FormatLineGivesTheLengthAndItsNote) {
    const Case& row = GetParam();
    const QString file = makeFixture();
    ASSERT_FALSE(file.isEmpty());
    FfmpegAudioEditor editor;
    ASSERT_TRUE(editor.LoadFile(file));
    const QString start =
        QStringLiteral("WAV-bestand, PCM 16 bit, 44100 Hz, stereo, 1411 kbit/s, ");
    EXPECT_EQ(editor.FormatDescription(), start + QString::fromLatin1(row.duration));
    EXPECT_EQ(editor.frameCount(), row.frames);
    if (row.frames < 60 * Rate) {
        ASSERT_TRUE(editor.waitForPeaks(30000));
        EXPECT_EQ(editor.FormatDescription(), start + QString::fromLatin1(row.duration));
    }
}

INSTANTIATE_TEST_SUITE_P(WavHeaderCases, WavHeaders, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& row) {
                             std::string name = row.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A file that calls itself a WAV but whose chunks give no format and samples is refused
// by the header reader, without FFmpeg looking through the file for them.
TEST(WavHeaderDamage, WaveWithoutUsableChunksIsRefused) {
    AudioFixtures fixtures;
    QByteArray noData("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20);
    noData += QByteArray("\x01\x00\x02\x00\x44\xac\x00\x00\x10\xb1\x02\x00\x04\x00\x10\x00", 16);
    const QByteArray rows[] = {
        noData + QByteArray(1 << 20, '\0'),
        QByteArray("RIFF\x24\x00\x00\x00WAVEdata\x00\x10\x00\x00", 20) + QByteArray(4096, '\0'),
    };
    for (const QByteArray& bytes : rows) {
        const QString file = fixtures.write(QStringLiteral("broken.wav"), bytes);
        EXPECT_EQ(audio::readWavLayout(file.toStdString()).header, audio::WavHeader::Damaged);
        const auto opened = audio::AudioDecoder::open(file.toStdString());
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.message(),
                  "Het bestand kan niet geopend worden: de kop van het WAV-bestand is "
                  "beschadigd of onvolledig (geen bruikbaar fmt- of data-deel).");
        EXPECT_EQ(opened.failure().detail, file.toStdString());
    }
}
