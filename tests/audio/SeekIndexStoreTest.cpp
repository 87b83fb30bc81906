// The seek index shared between decoders: a decoder opened after another has read an MP3
// starts with that one's notes of where the packets lie, and its seeks still give the very
// samples of a straight decode, forwards and back, constant and variable bit rate; the notes
// belong to the file as it was, so a file written to since is read through afresh.
#include "audio/decode/SeekIndexStore.h"

#include "audio/decode/AudioDecoder.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using audio::AudioDecoder;
using audio::SeekIndexStore;
using fixtures::words;

constexpr int Rate = 44100;

std::vector<std::int16_t> readFrom(AudioDecoder& decoder, std::int64_t at, std::size_t frames,
                                   audio::SeekPrecision precision) {
    std::vector<std::int16_t> samples;
    if (!decoder.seek(at, precision))
        return samples;
    const auto channels = static_cast<std::size_t>(decoder.output().channels);
    while (samples.size() < frames * channels) {
        const audio::DecodedBlock block = decoder.read();
        if (block.frames == 0)
            break;
        const auto* data = static_cast<const std::int16_t*>(block.data);
        samples.insert(samples.end(), data, data + block.frames * channels);
    }
    samples.resize(std::min(samples.size(), frames * channels));
    return samples;
}

std::unique_ptr<AudioDecoder> openInt16(const QString& file) {
    auto opened = AudioDecoder::open(file.toStdString());
    if (!opened)
        return nullptr;
    std::unique_ptr<AudioDecoder> decoder = std::move(*opened);
    decoder->setOutput({audio::SampleType::Int16, 0, 0});
    return decoder;
}

} // namespace

TEST(SeekIndexSharing, SeeksWithTheNotesOfAnotherDecoderAreExact) {
    struct Case {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"cbr.mp3", words({"-c:a", "libmp3lame", "-b:a", "128k"})},
        {"vbr.mp3", words({"-c:a", "libmp3lame", "-q:a", "4"})},
    };
    AudioFixtures fixtures;
    for (const Case& row : cases) {
        const QString file =
            fixtures.make(QString::fromLatin1(row.name), Rate, 2, 40.0, row.options);
        ASSERT_FALSE(file.isEmpty()) << row.name;
        const std::vector<std::int16_t> whole = AudioFixtures::ffmpegDecode(file);
        const auto identity = SeekIndexStore::identify(file.toStdString());
        {
            // Reads through to near the end, noting the packets, and hands the notes in.
            auto first = openInt16(file);
            ASSERT_TRUE(first) << row.name;
            ASSERT_FALSE(readFrom(*first, 38 * Rate, 16, audio::SeekPrecision::Settled).empty());
        }
        const auto noted = SeekIndexStore::shared().find(identity);
        ASSERT_NE(noted, nullptr) << row.name;
        EXPECT_GE(noted->size(), 60u) << row.name << ": a point each half second or more";

        auto second = openInt16(file);
        ASSERT_TRUE(second) << row.name;
        for (const auto precision :
             {audio::SeekPrecision::Settled, audio::SeekPrecision::SampleExact})
            for (const std::int64_t at :
                 {std::int64_t{31 * Rate + 577}, std::int64_t{5 * Rate + 1}, std::int64_t{0},
                  std::int64_t{39 * Rate + 3}, std::int64_t{17 * Rate + 1152}}) {
                const std::size_t frames = 3000;
                const std::vector<std::int16_t> read = readFrom(*second, at, frames, precision);
                const std::size_t expected =
                    std::min(frames * 2, whole.size() - static_cast<std::size_t>(at) * 2);
                ASSERT_EQ(read.size(), expected) << row.name << " from frame " << at;
                EXPECT_TRUE(std::equal(read.begin(), read.end(),
                                       whole.begin() + static_cast<std::ptrdiff_t>(at * 2)))
                    << row.name << " from frame " << at
                    << (precision == audio::SeekPrecision::Settled ? " settled" : " exact");
            }
    }
}

// A file that grew (a recording still being made) or was replaced is not the one noted.
TEST(SeekIndexSharing, NotesBelongToTheFileAsItWas) {
    AudioFixtures fixtures;
    const QString file = fixtures.write(QStringLiteral("growing.mp3"), QByteArray(4096, 'x'));
    const auto before = SeekIndexStore::identify(file.toStdString());
    SeekIndexStore store;
    store.offer(before, {{100, 0}, {900, 7000}});
    ASSERT_NE(store.find(before), nullptr);
    {
        QFile grow(file);
        ASSERT_TRUE(grow.open(QIODevice::Append));
        grow.write(QByteArray(1000, 'y'));
    }
    EXPECT_EQ(store.find(SeekIndexStore::identify(file.toStdString())), nullptr);
    EXPECT_EQ(store.find(SeekIndexStore::identify(
                  fixtures.path(QStringLiteral("gone.mp3")).toStdString())),
              nullptr);

    // Notes that reach less far do not replace those kept.
    store.offer(before, {{100, 0}});
    EXPECT_EQ(store.find(before)->size(), 2u);
    store.offer(before, {{100, 0}, {900, 7000}, {1700, 14000}});
    EXPECT_EQ(store.find(before)->size(), 3u);
}
