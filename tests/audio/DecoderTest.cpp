// Decoding of every file kind against FFmpeg's own decode, exact positioning after a seek,
// the length rule, the whitelists and damaged input.
#include "audio/decode/AudioDecoder.h"
#include "audio/decode/CdAudioSource.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>
#include <system_error>

using audio::AudioDecoder;
using audio::OutputFormat;
using audio::SampleType;

namespace {

// Decodes audio files made during the test and compares the samples, lengths and error texts with
// FFmpeg's own decode or with known values. The helpers open a decoder, fix its output to 16-bit,
// seek, set the end and gather blocks until an empty one arrives. Two parameterised tests run this
// over a table of file kinds; the others cover cut-off, refused and damaged files and the source
// for CD audio. Fixtures are made by outside tools, so tests first check that a path came back.
struct Decoded {
    std::vector<std::int16_t> samples;
    std::int64_t frames = 0;
    bool damaged = false;
};

// Both frame numbers count from the start of the file, and an end of -1 reads to the end. A start
// of 0 does no seek, so it needs a decoder that is still at the beginning; a positive start also
// works on one that has been read before.
Decoded decodeRange(AudioDecoder& decoder, std::int64_t start, std::int64_t end) {
    Decoded result;
    // The zeros keep the file's own rate and channel count, which the comparison with ffmpegDecode
    // relies on.
    decoder.setOutput({SampleType::Int16, 0, 0});
    if (start > 0) {
        EXPECT_TRUE(decoder.seek(start));
    }
    decoder.setEnd(end);
    // The output format was asked for with zero channels, so the real number has to be taken from
    // the decoder after setOutput.
    const int channels = decoder.output().channels;
    for (;;) {
        const audio::DecodedBlock block = decoder.read();
        // A block without frames marks the end of the range, so damaged input must reach it too or
        // this loop would not stop.
        if (block.frames == 0)
            break;
        // Each block must begin where the previous one ended. This holds because the output keeps
        // the file's rate; with resampling the two frame counts would drift apart.
        EXPECT_EQ(block.sourceFrame, start + result.frames);
        const auto* samples = static_cast<const std::int16_t*>(block.data);
        // A frame has one sample per channel: 1000 stereo frames add 2000 interleaved values.
        result.samples.insert(result.samples.end(), samples,
                              samples + block.frames * static_cast<std::size_t>(channels));
        result.frames += static_cast<std::int64_t>(block.frames);
    }
    // The flag is read after the last block, since damage can come to light while decoding.
    result.damaged = decoder.damaged();
    return result;
}

Decoded decodeFile(const QString& file, std::int64_t start = 0, std::int64_t end = -1) {
    auto opened = AudioDecoder::open(file.toStdString());
    EXPECT_TRUE(opened) << opened.message();
    std::unique_ptr<AudioDecoder> decoder = opened ? std::move(*opened) : nullptr;
    if (!decoder)
        return {};
    return decodeRange(*decoder, start, end);
}

// Steps through interleaved samples, so channel 1 of a stereo file uses indexes 1, 3, 5 and so on.
// Full scale is 1: a sine with a peak of 16384 gives 0.5 divided by the root of 2, about 0.354. No
// samples gives 0 instead of a division by zero.
double rms(const std::vector<std::int16_t>& samples, int channels, int channel) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size();
         i += static_cast<std::size_t>(channels)) {
        sum += double(samples[i]) * samples[i];
        ++count;
    }
    return count ? std::sqrt(sum / double(count)) / 32768.0 : 0;
}

// One row of the table. The name does triple duty: it is the fixture's file name, its extension
// picks the tool that makes it, and the test's name is derived from it.
struct Kind {
    const char* name;
    int sampleRate;
    int channels;
    QStringList options;
    const char* codec;
    // Frames a lossy encoder may add or drop at the ends: frame padding and priming;
    // FFmpeg does not trim the last Musepack frame, so up to two frames there.
    int lengthTolerance;
};

class EveryKind : public testing::TestWithParam<Kind> {
protected:
    static AudioFixtures& fixtures() {
        // One folder serves all rows and both tests and lasts until the program ends, so two rows
        // must not use the same file name.
        static AudioFixtures instance;
        return instance;
    }
    QString makeFixture() const {
        const Kind& kind = GetParam();
        const QString name = QString::fromLatin1(kind.name);
        // Musepack files come from another tool with a fixed 44.1 kHz stereo input. Their rows
        // must therefore state 44100 and 2, and their options are not used.
        if (name.endsWith(QLatin1String(".mpc")) || name.endsWith(QLatin1String(".mp+")))
            return fixtures().makeMusepack(name, 3.0);
        // The three seconds here are the same three that the length check multiplies by the sample
        // rate.
        return fixtures().make(name, kind.sampleRate, kind.channels, 3.0, kind.options);
    }
};

// Builds the encoder options, for example "-c:a mp2 -b:a 256k" from the name mp2 and two further
// words.
QStringList codec(const char* name, QStringList more = {}) {
    return QStringList{QStringLiteral("-c:a"), QString::fromLatin1(name)} + more;
}

// Test names and failure messages show the fixture's name.
[[maybe_unused]] void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

// PCM rows allow no difference in length: three seconds at 44100 Hz must be exactly 132300 frames.
// The lossy rows allow for what their encoders add or drop.
const Kind everyKind[] = {
    {"44100-2-16.wav", 44100, 2, codec("pcm_s16le"), "pcm_s16le", 0},
    {"8000-1-u8.wav", 8000, 1, codec("pcm_u8"), "pcm_u8", 0},
    {"96000-2-24.wav", 96000, 2, codec("pcm_s24le"), "pcm_s24le", 0},
    {"48000-6-f32.wav", 48000, 6, codec("pcm_f32le"), "pcm_f32le", 0},
    {"22050-1-32.wav", 22050, 1, codec("pcm_s32le"), "pcm_s32le", 0},
    {"44100-2-16-rf64.wav", 44100, 2,
     codec("pcm_s16le", {QStringLiteral("-rf64"), QStringLiteral("always")}), "pcm_s16le", 0},
    {"44100-2-128k.mp3", 44100, 2,
     codec("libmp3lame", {QStringLiteral("-b:a"), QStringLiteral("128k")}), "mp3", 1152},
    {"22050-1-vbr.mp3", 22050, 1,
     codec("libmp3lame", {QStringLiteral("-q:a"), QStringLiteral("4")}), "mp3", 1152},
    {"48000-2-256k.mp2", 48000, 2, codec("mp2", {QStringLiteral("-b:a"), QStringLiteral("256k")}),
     "mp2", 1152},
    {"48000-2-mp2.mpeg", 48000, 2, codec("mp2", {QStringLiteral("-f"), QStringLiteral("mpeg")}),
     "mp2", 1152},
    {"44100-2-q5.ogg", 44100, 2, codec("libvorbis", {QStringLiteral("-q:a"), QStringLiteral("5")}),
     "vorbis", 2048},
    {"44100-2-128k.wma", 44100, 2, codec("wmav2", {QStringLiteral("-b:a"), QStringLiteral("128k")}),
     "wmav2", 4096},
    // More channels than FFmpeg's frame has data pointers: planes beyond eight.
    {"44100-10-q3.ogg", 44100, 10,
     codec("libvorbis", {QStringLiteral("-q:a"), QStringLiteral("3")}), "vorbis", 2048},
    {"44100-2-sv8.mpc", 44100, 2, {}, "mpc8", 2304},
    {"44100-2-sv8.mp+", 44100, 2, {}, "mpc8", 2304},
};

} // namespace

// Every kind decodes to what FFmpeg's own command decodes, at the file's rate and
// channel count, with the reference signal where it belongs.
TEST_P(EveryKind, DecodesLikeFfmpegWithTheReferenceSignal) {
    const Kind& kind = GetParam();
    const QString file = makeFixture();
    ASSERT_FALSE(file.isEmpty()) << "fixture tool failed for " << kind.name;
    auto opened = AudioDecoder::open(file.toStdString());
    ASSERT_TRUE(opened) << opened.message();
    std::unique_ptr<AudioDecoder> decoder = std::move(*opened);
    EXPECT_EQ(decoder->info().sampleRate, kind.sampleRate);
    EXPECT_EQ(decoder->info().channels, kind.channels);
    EXPECT_NE(decoder->info().codecName.find(kind.codec), std::string::npos)
        << decoder->info().codecName;

    const Decoded ours = decodeRange(*decoder, 0, -1);
    EXPECT_FALSE(ours.damaged);
    const std::vector<std::int16_t> reference = AudioFixtures::ffmpegDecode(file);
    ASSERT_EQ(ours.samples.size(), reference.size());
    EXPECT_TRUE(ours.samples == reference);
    EXPECT_NEAR(double(ours.frames), 3.0 * kind.sampleRate, kind.lengthTolerance);
    // A half-scale sine has an RMS of 0.354; lossy coding keeps it within a few percent.
    EXPECT_NEAR(rms(ours.samples, kind.channels, 0), 0.3536, 0.02);
}

// Decoding a range after a seek gives exactly the samples of a straight decode: the
// seek lands early enough for the decoder to settle and counts frames by timestamp.
TEST_P(EveryKind, RangeAfterSeekMatchesStraightDecode) {
    const QString file = makeFixture();
    ASSERT_FALSE(file.isEmpty());
    const Decoded whole = decodeFile(file);
    const int channels = GetParam().channels;
    const std::int64_t rate = GetParam().sampleRate;
    // One decoder seeks from range to range, forwards and back, as the saving and the
    // playback loop do.
    auto opened = AudioDecoder::open(file.toStdString());
    ASSERT_TRUE(opened) << opened.message();
    std::unique_ptr<AudioDecoder> decoder = std::move(*opened);
    for (const std::int64_t start : {std::int64_t{1}, rate / 3, rate + 577,
                                     rate + 577 + rate / 2 + 3, 2 * rate + 1001, rate / 5}) {
        const std::int64_t end = std::min(start + rate / 2 + 3, whole.frames);
        const Decoded part = decodeRange(*decoder, start, end);
        ASSERT_EQ(part.frames, end - start) << "start " << start;
        const auto offset = static_cast<std::ptrdiff_t>(start * channels);
        EXPECT_TRUE(
            std::equal(part.samples.begin(), part.samples.end(), whole.samples.begin() + offset))
            << GetParam().name << " from frame " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(DecoderKinds, EveryKind, testing::ValuesIn(everyKind),
                         [](const testing::TestParamInfo<Kind>& row) {
                             // GoogleTest accepts letters, digits and underscores in a name and
                             // wants each name to be unique. "44100-2-sv8.mp+" becomes
                             // "44100_2_sv8_mp_", which still differs from the .mpc row.
                             std::string name = row.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Far into a file a seek lands on a frame of its own stamp, and in Ogg Vorbis the frame
// where the block size changes is stamped a short block's length off where it lies. The
// reference signal's clicks make the encoder change block sizes all through the file, so
// among these starts some land on such a frame; every range still is the straight decode's.
TEST(DecoderSeekFar, EveryLandingGivesTheStraightDecodesSamples) {
    AudioFixtures fixtures;
    for (const QString& name : {QStringLiteral("far-q5.ogg"), QStringLiteral("far-128k.mp3")}) {
        const QString file = fixtures.make(
            name, 44100, 2, 40.0,
            name.endsWith(QLatin1String(".ogg"))
                ? codec("libvorbis")
                : codec("libmp3lame", {QStringLiteral("-b:a"), QStringLiteral("128k")}));
        ASSERT_FALSE(file.isEmpty()) << qPrintable(name);
        const Decoded whole = decodeFile(file);
        auto opened = AudioDecoder::open(file.toStdString());
        ASSERT_TRUE(opened) << opened.message();
        int wrong = 0;
        for (std::int64_t start = 3 * 44100; start + 4000 < whole.frames; start += 44100 * 7 / 5) {
            const Decoded part = decodeRange(**opened, start, start + 4000);
            const auto offset = static_cast<std::ptrdiff_t>(start * 2);
            if (part.frames != 4000 || !std::equal(part.samples.begin(), part.samples.end(),
                                                   whole.samples.begin() + offset)) {
                ++wrong;
                ADD_FAILURE() << qPrintable(name) << " from frame " << start;
            }
        }
        EXPECT_EQ(wrong, 0) << qPrintable(name);
    }
}

// The length of a file is what decodes: a cut-off MP3 keeps claiming its full length in
// its header.
TEST(DecoderLengthRule, TruncatedMp3IsAsLongAsWhatDecodes) {
    AudioFixtures fixtures;
    const QString full =
        fixtures.make(QStringLiteral("full.mp3"), 44100, 2, 20.0,
                      codec("libmp3lame", {QStringLiteral("-b:a"), QStringLiteral("128k")}));
    ASSERT_FALSE(full.isEmpty());
    QFile source(full);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString cut = fixtures.write(QStringLiteral("cut.mp3"), source.read(source.size() / 4));

    auto opened = AudioDecoder::open(cut.toStdString());
    ASSERT_TRUE(opened) << opened.message();
    std::unique_ptr<AudioDecoder> decoder = std::move(*opened);
    EXPECT_NEAR(double(decoder->info().claimedFrames), 20.0 * 44100, 2000);
    const audio::LengthEstimate estimate = audio::estimateLength(decoder->info());
    EXPECT_TRUE(estimate.shorterThanClaimed);
    EXPECT_NEAR(double(estimate.frames), 5.0 * 44100, 0.1 * 44100);

    const Decoded decoded = decodeRange(*decoder, 0, -1);
    EXPECT_EQ(decoded.samples.size(), AudioFixtures::ffmpegDecode(cut).size());
    EXPECT_NEAR(double(decoded.frames), 5.0 * 44100, 0.1 * 44100);
}

// Only the demuxers of the accepted kinds, and only plain files: a playlist or concat
// list under an .mp3 name must not make FFmpeg read the files it names.
TEST(DecoderWhitelist, RefusesPlaylistsAndOtherContainers) {
    AudioFixtures fixtures;
    const QString target =
        fixtures.make(QStringLiteral("target.wav"), 44100, 2, 1.0, codec("pcm_s16le"));
    ASSERT_FALSE(target.isEmpty());
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"hls.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + target.toUtf8() +
                        "\n#EXT-X-ENDLIST\n"},
        {"concat.mp3", "ffconcat version 1.0\nfile '" + target.toUtf8() + "'\n"},
    };
    for (const auto& row : refused) {
        const QString file = fixtures.write(QString::fromLatin1(row.name), row.bytes);
        const auto opened = AudioDecoder::open(file.toStdString());
        ASSERT_FALSE(opened) << row.name;
        EXPECT_NE(opened.message().find("geen geluidsbestand"), std::string::npos)
            << opened.message();
        // The log names the file and FFmpeg's own reason after it.
        EXPECT_TRUE(opened.failure().detail.starts_with(file.toStdString() + ": "))
            << opened.failure().detail;
        EXPECT_GT(opened.failure().detail.size(), file.toStdString().size() + 2);
    }
    const QString flac =
        fixtures.make(QStringLiteral("flac.mp3"), 44100, 2, 1.0,
                      codec("flac", {QStringLiteral("-f"), QStringLiteral("flac")}));
    EXPECT_FALSE(AudioDecoder::open(flac.toStdString()));
}

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites two bytes, low byte first as WAV headers store them: 44100 (0xAC44) becomes 44 AC.
// The array is a copy, so the caller's bytes stay intact, and both offsets must lie inside it. A
// 32-bit field takes two calls, at offset and offset + 2.
QByteArray withUint16At(QByteArray bytes, int offset, quint16 value) {
    bytes[offset] = char(value & 0xff);
    bytes[offset + 1] = char(value >> 8);
    return bytes;
}

} // namespace

// Files that cannot be played say why; damaged ones give what decodes. None may hang.
TEST(DecoderBadInput, EachCaseSaysWhyOrGivesWhatDecodes) {
    AudioFixtures fixtures;
    const QString wav = fixtures.make(QStringLiteral("good.wav"), 44100, 2, 2.0,
                                      codec("pcm_s16le", {QStringLiteral("-bitexact")}));
    const QString mp3 =
        fixtures.make(QStringLiteral("good.mp3"), 44100, 2, 4.0,
                      codec("libmp3lame", {QStringLiteral("-b:a"), QStringLiteral("128k")}));
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(mp3.isEmpty());
    const QByteArray wavBytes = readAll(wav);
    QByteArray damagedMp3 = readAll(mp3);
    for (qsizetype i = damagedMp3.size() / 3; i < damagedMp3.size() / 2; ++i)
        damagedMp3[i] = char((i * 7919) & 0xff);
    QFile::remove(fixtures.path(QStringLiteral("deleted.wav")));

    // -bitexact keeps the header to 44 bytes: fmt at 12, channels at 22, rate at 24.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason; // null: opens and delivers part of the signal
    } rows[] = {
        {"empty.wav", QByteArray(), "leeg (0 bytes)"},
        {"header-only.wav", wavBytes.left(44), "geen geluid dat te ontcijferen is"},
        {"text.mp3", QByteArray("Dit is geen geluid, maar een brief.\n").repeated(50),
         "geen geluidsbestand"},
        {"zeros.wma", QByteArray(5000, '\0'), "geen geluidsbestand"},
        {"no-channels.wav", withUint16At(wavBytes, 22, 0), "kan niet geopend"},
        {"zero-rate.wav", withUint16At(withUint16At(wavBytes, 24, 0), 26, 0), "kan niet geopend"},
        {"growing.wav", withUint16At(withUint16At(wavBytes, 40, 0), 42, 0), nullptr},
        {"truncated.wav", wavBytes.left(wavBytes.size() / 2 + 1), nullptr},
        {"damaged.mp3", damagedMp3, nullptr},
    };
    for (const auto& row : rows) {
        const QString file = fixtures.write(QString::fromLatin1(row.name), row.bytes);
        auto opened = AudioDecoder::open(file.toStdString());
        if (row.reason) {
            ASSERT_FALSE(opened) << row.name;
            EXPECT_NE(opened.message().find(row.reason), std::string::npos)
                << row.name << ": " << opened.message();
            EXPECT_TRUE(opened.failure().detail.starts_with(file.toStdString()))
                << row.name << ": " << opened.failure().detail;
            continue;
        }
        ASSERT_TRUE(opened) << row.name << ": " << opened.message();
        const Decoded decoded = decodeRange(**opened, 0, -1);
        EXPECT_GT(decoded.frames, 0) << row.name;
        EXPECT_EQ(decoded.samples.size(), AudioFixtures::ffmpegDecode(file).size()) << row.name;
    }
    const std::string deleted = fixtures.path(QStringLiteral("deleted.wav")).toStdString();
    const auto missing = AudioDecoder::open(deleted);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.message().find("bestaat niet"), std::string::npos) << missing.message();
    EXPECT_EQ(missing.failure().detail, deleted + ": " + std::generic_category().message(ENOENT));
    const std::string folder = fixtures.path(QString()).toStdString();
    const auto notAFile = AudioDecoder::open(folder);
    ASSERT_FALSE(notAFile);
    EXPECT_NE(notAFile.message().find("map"), std::string::npos) << notAFile.message();
    EXPECT_EQ(notAFile.failure().detail, folder);
}

// The CD writer's source: 44.1 kHz 16-bit stereo whatever the file, counted and decoded
// alike, mono spread over both channels at full level.
TEST(CdAudioSource, DeliversCdAudioFromAnyFile) {
    AudioFixtures fixtures;
    const QString cdWav =
        fixtures.make(QStringLiteral("cd.wav"), 44100, 2, 1.5, codec("pcm_s16le"));
    const QString mono =
        fixtures.make(QStringLiteral("mono48.wav"), 48000, 1, 2.0, codec("pcm_s16le"));
    ASSERT_FALSE(cdWav.isEmpty());
    ASSERT_FALSE(mono.isEmpty());

    std::vector<std::int16_t> delivered;
    const auto collect = [&](const std::int16_t* samples, std::size_t frames) {
        delivered.insert(delivered.end(), samples, samples + 2 * frames);
        return true;
    };
    CdAudioSource::Result result = CdAudioSource::decode(cdWav.toStdString(), collect);
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(*result, 66150);
    EXPECT_TRUE(delivered == AudioFixtures::ffmpegDecode(cdWav));
    EXPECT_EQ(CdAudioSource::countFrames(cdWav.toStdString()).value(), 66150);

    delivered.clear();
    result = CdAudioSource::decode(mono.toStdString(), collect);
    ASSERT_TRUE(result.ok()) << result.message();
    EXPECT_NEAR(double(*result), 88200, 2);
    EXPECT_EQ(CdAudioSource::countFrames(mono.toStdString()).value(), *result);
    bool sameChannels = true;
    for (std::size_t i = 0; i + 1 < delivered.size(); i += 2)
        sameChannels = sameChannels && delivered[i] == delivered[i + 1];
    EXPECT_TRUE(sameChannels);
    EXPECT_NEAR(rms(delivered, 2, 0), 0.3536, 0.01);

    int calls = 0;
    result = CdAudioSource::decode(cdWav.toStdString(),
                                   [&](const std::int16_t*, std::size_t) { return ++calls < 2; });
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.message().empty());

    result = CdAudioSource::countFrames(fixtures.path(QStringLiteral("missing.mp3")).toStdString());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find("bestaat niet"), std::string::npos);
}

// A WAV at the CD's rate is counted from the blocks it holds, without decoding them: the
// count must still be what a decode delivers, and refuse what a decode refuses.
TEST(CdAudioSource, ACountWithoutDecodingAgreesWithTheDecode) {
    AudioFixtures fixtures;
    const QString wav = fixtures.make(QStringLiteral("cd.wav"), 44100, 2, 1.5, codec("pcm_s16le"));
    const QString mono =
        fixtures.make(QStringLiteral("mono.wav"), 44100, 1, 1.0, codec("pcm_s16le"));
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(mono.isEmpty());
    const QByteArray bytes = readAll(wav);
    // -bitexact keeps the header to 44 bytes: the data chunk's size at 40.
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"whole.wav", bytes},
        {"mono.wav", readAll(mono)},
        {"cut-off.wav", bytes.left(bytes.size() / 2 + 1)},
        {"growing.wav", withUint16At(withUint16At(bytes, 40, 0), 42, 0)},
        {"odd-end.wav", bytes + QByteArray(3, '\x11')},
    };
    for (const auto& row : rows) {
        const std::string file =
            fixtures.write(QStringLiteral("rij-") + QString::fromLatin1(row.name), row.bytes)
                .toStdString();
        const CdAudioSource::Result counted = CdAudioSource::countFrames(file);
        const CdAudioSource::Result decoded =
            CdAudioSource::decode(file, [](const std::int16_t*, std::size_t) { return true; });
        ASSERT_EQ(counted.ok(), decoded.ok())
            << row.name << ": " << counted.message() << " / " << decoded.message();
        if (decoded.ok())
            EXPECT_EQ(*counted, *decoded) << row.name;
        else
            EXPECT_EQ(counted.message(), decoded.message()) << row.name;
    }
}
