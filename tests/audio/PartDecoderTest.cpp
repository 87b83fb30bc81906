// Decoding a range in parts side by side: the parts join sample for sample to one straight
// decode however the range is cut, and sources that cannot seek, seek only by decoding from
// the start, break off, deliver out of place or get cancelled end their parts as the rules
// say.
#include "audio/decode/PartDecoder.h"

#include "audio/decode/AudioDecoder.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>

namespace {

using audio::FrameRange;
using audio::PartStatus;

constexpr std::int64_t Rate = 44100;

// What goes wrong with the sources a run opens.
struct Trouble {
    bool exactFromStart = false;         // claims that exact seeks decode from the start
    bool seekFails = false;              // every seek past the start is refused
    std::int64_t damageAt = -1;          // reading this frame stops as damaged
    std::int64_t skipAt = -1;            // after this frame blocks come 100 frames further on
    std::int64_t cancelAfterFrames = -1; // the run is cancelled once this many came
};

class TroubledSource : public audio::SampleSource {
public:
    TroubledSource(std::unique_ptr<audio::AudioDecoder> inner, const Trouble& trouble,
                   std::atomic<int>& seeks)
        : inner_(std::move(inner)), trouble_(trouble), seeks_(seeks) {}
    int sampleRate() const override { return inner_->sampleRate(); }
    int channels() const override { return inner_->channels(); }
    void setOutput(const audio::OutputFormat& format) override { inner_->setOutput(format); }
    const audio::OutputFormat& output() const override { return inner_->output(); }
    bool seek(std::int64_t frame, audio::SeekPrecision precision) override {
        ++seeks_;
        if (trouble_.seekFails && frame > 0)
            return false;
        skipped_ = false;
        return inner_->seek(frame, precision);
    }
    void setEnd(std::int64_t frame) override { inner_->setEnd(frame); }
    audio::DecodedBlock read() override {
        if (damaged_)
            return {};
        audio::DecodedBlock block = inner_->read();
        const auto last = block.sourceFrame + static_cast<std::int64_t>(block.frames);
        const auto holds = [&](std::int64_t frame) {
            return frame >= 0 && block.sourceFrame <= frame && frame < last;
        };
        if (holds(trouble_.damageAt)) {
            damaged_ = true;
            return {};
        }
        if (holds(trouble_.skipAt))
            skipped_ = true;
        if (skipped_)
            block.sourceFrame += 100;
        return block;
    }
    bool damaged() const override { return damaged_ || inner_->damaged(); }
    bool cancelled() const override { return inner_->cancelled(); }
    bool exactSeekDecodesFromStart() const override { return trouble_.exactFromStart; }

private:
    std::unique_ptr<audio::AudioDecoder> inner_;
    Trouble trouble_;
    std::atomic<int>& seeks_;
    bool damaged_ = false;
    bool skipped_ = false;
};

// Keeps every part's samples and checks the order of the calls for each part.
class RecordingSink : public audio::PartSink {
public:
    RecordingSink(int channels, std::atomic<bool>* cancel, std::int64_t cancelAfter)
        : channels_(channels), cancel_(cancel), cancelAfter_(cancelAfter) {}

    void begin(std::size_t part, const FrameRange& range) override {
        std::lock_guard lock(mutex_);
        EXPECT_FALSE(begun.count(part)) << part;
        begun[part] = range;
    }
    bool consume(std::size_t part, const audio::DecodedBlock& block) override {
        std::lock_guard lock(mutex_);
        EXPECT_TRUE(begun.count(part)) << part;
        EXPECT_FALSE(ended.count(part)) << part;
        if (cancel_ && *cancel_)
            ++blocksAfterCancel;
        const auto* samples = static_cast<const std::int16_t*>(block.data);
        auto& into = kept[part];
        into.insert(into.end(), samples,
                    samples + block.frames * static_cast<std::size_t>(channels_));
        frames_ += static_cast<std::int64_t>(block.frames);
        if (cancelAfter_ >= 0 && frames_ >= cancelAfter_)
            *cancel_ = true;
        return true;
    }
    void end(std::size_t part, const audio::PartOutcome& outcome) override {
        std::lock_guard lock(mutex_);
        EXPECT_FALSE(ended.count(part)) << part;
        ended[part] = outcome;
        EXPECT_EQ(static_cast<std::size_t>(outcome.delivered) * std::size_t(channels_),
                  kept[part].size())
            << part;
    }

    std::map<std::size_t, FrameRange> begun;
    std::map<std::size_t, audio::PartOutcome> ended;
    std::map<std::size_t, std::vector<std::int16_t>> kept;
    int blocksAfterCancel = 0;

private:
    std::mutex mutex_;
    int channels_;
    std::atomic<bool>* cancel_;
    std::int64_t cancelAfter_;
    std::int64_t frames_ = 0;
};

std::vector<std::int16_t> straightDecode(const std::string& file) {
    auto opened = audio::AudioDecoder::open(file);
    EXPECT_TRUE(opened) << opened.message();
    std::unique_ptr<audio::AudioDecoder> decoder = opened ? std::move(*opened) : nullptr;
    if (!decoder)
        return {};
    decoder->setOutput({audio::SampleType::Int16, 0, 0});
    std::vector<std::int16_t> samples;
    for (audio::DecodedBlock block = decoder->read(); block.frames > 0; block = decoder->read()) {
        const auto* data = static_cast<const std::int16_t*>(block.data);
        samples.insert(samples.end(), data, data + block.frames * 2);
    }
    return samples;
}

struct Case {
    const char* name;
    const char* file; // "mp3" or "wav"
    std::int64_t start;
    std::int64_t end; // ToSourceEnd: to the file's end
    unsigned parts;
    unsigned workers;
    Trouble trouble;
    // What must come out.
    bool complete;
    bool damaged;
    bool cancelled;
    bool sequential;
    std::set<PartStatus> statuses; // of all parts together; empty: any
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class PartDecoding : public testing::TestWithParam<Case> {
protected:
    // Decodes the case's parts, taken in turn or in runs, and checks what came out.
    static void decodeAndCheck(const Case& c, bool inRuns);
    static void SetUpTestSuite() {
        fixtures_ = new AudioFixtures;
        mp3_ = fixtures_->path(QStringLiteral("six.mp3")).toStdString();
        wav_ = fixtures_->path(QStringLiteral("six.wav")).toStdString();
        ASSERT_TRUE(
            fixtures::makeStereoTone(QString::fromStdString(mp3_), 6.0, 44100,
                                     fixtures::words({"-c:a", "libmp3lame", "-b:a", "128k"})));
        ASSERT_TRUE(fixtures::makeStereoTone(QString::fromStdString(wav_), 6.0, 44100,
                                             fixtures::words({"-c:a", "pcm_s16le"})));
        mp3Samples_ = new std::vector<std::int16_t>(straightDecode(mp3_));
        wavSamples_ = new std::vector<std::int16_t>(straightDecode(wav_));
    }
    static void TearDownTestSuite() {
        delete mp3Samples_;
        delete wavSamples_;
        delete fixtures_;
    }
    static AudioFixtures* fixtures_;
    static std::string mp3_;
    static std::string wav_;
    static std::vector<std::int16_t>* mp3Samples_;
    static std::vector<std::int16_t>* wavSamples_;
};

AudioFixtures* PartDecoding::fixtures_ = nullptr;
std::string PartDecoding::mp3_;
std::string PartDecoding::wav_;
std::vector<std::int16_t>* PartDecoding::mp3Samples_ = nullptr;
std::vector<std::int16_t>* PartDecoding::wavSamples_ = nullptr;

// Every rule holds however the workers share the parts.
TEST_P(PartDecoding, joinsToTheStraightDecodeOrEndsThePartsAsTheRulesSay) {
    for (const bool inRuns : {false, true}) {
        SCOPED_TRACE(inRuns ? "in runs" : "in turn");
        decodeAndCheck(GetParam(), inRuns);
    }
}

void PartDecoding::decodeAndCheck(const Case& c, bool inRuns) {
    const bool mp3 = std::string(c.file) == "mp3";
    const std::string& file = mp3 ? mp3_ : wav_;
    const std::vector<std::int16_t>& straight = mp3 ? *mp3Samples_ : *wavSamples_;
    const auto total = static_cast<std::int64_t>(straight.size() / 2);
    ASSERT_GT(total, 5 * Rate);

    std::atomic<int> seeks{0};
    std::atomic<int> opened{0};
    std::atomic<bool> cancel{false};
    const audio::SourceOpener open = [&](const std::atomic<bool>* stop)
        -> zendarc::Result<std::unique_ptr<audio::SampleSource>> {
        ++opened;
        auto decoder = audio::AudioDecoder::open(file, stop);
        if (!decoder)
            return decoder.failure();
        return std::unique_ptr<audio::SampleSource>(
            std::make_unique<TroubledSource>(std::move(*decoder), c.trouble, seeks));
    };
    audio::PartsRequest request;
    // The plan of an open range is the file's length and a half again.
    request.parts =
        audio::splitRange(c.start, c.end == audio::ToSourceEnd ? total * 3 / 2 : c.end, c.parts, 1);
    if (c.end == audio::ToSourceEnd)
        request.parts.back().end = audio::ToSourceEnd;
    ASSERT_EQ(request.parts.size(), c.parts);
    request.workers = c.workers;
    request.inRuns = inRuns;
    request.output = {audio::SampleType::Int16, 0, 0};
    request.cancel = &cancel;
    RecordingSink sink(2, &cancel, c.trouble.cancelAfterFrames);
    const auto result = audio::decodeInParts(open, nullptr, request, sink);
    ASSERT_TRUE(result.ok()) << result.message();

    EXPECT_EQ(result->complete, c.complete) << c.name;
    EXPECT_EQ(result->damaged, c.damaged) << c.name;
    EXPECT_EQ(result->cancelled, c.cancelled) << c.name;
    EXPECT_EQ(result->sequential, c.sequential) << c.name;
    if (c.sequential) {
        EXPECT_EQ(opened.load(), 1) << c.name;
    }
    ASSERT_EQ(sink.ended.size(), request.parts.size()) << c.name;
    std::set<PartStatus> statuses;
    for (std::size_t i = 0; i < request.parts.size(); ++i) {
        const FrameRange& part = request.parts[i];
        const audio::PartOutcome& outcome = sink.ended[i];
        statuses.insert(outcome.status);
        // Whatever a part delivered is the straight decode's, frame for frame, at its place.
        const std::vector<std::int16_t>& got = sink.kept[i];
        if (!got.empty()) {
            ASSERT_LE(part.start * 2 + static_cast<std::int64_t>(got.size()),
                      static_cast<std::int64_t>(straight.size()))
                << c.name << " part " << i;
        }
        if (outcome.status != PartStatus::Failed) {
            EXPECT_TRUE(std::equal(got.begin(), got.end(), straight.begin() + part.start * 2))
                << c.name << " part " << i;
        }
        if (outcome.status == PartStatus::Complete && part.end != audio::ToSourceEnd) {
            EXPECT_EQ(outcome.delivered, part.end - part.start) << c.name << " part " << i;
        }
    }
    if (!c.statuses.empty()) {
        EXPECT_EQ(statuses, c.statuses) << c.name;
    }
    // One worker stops at the first block after the cancel.
    if (c.cancelled) {
        EXPECT_EQ(sink.blocksAfterCancel, 0) << c.name;
    }
    if (c.complete) {
        const std::int64_t end = c.end == audio::ToSourceEnd ? total : c.end;
        EXPECT_EQ(result->end, end) << c.name;
    }
}

const Trouble Clean{};

INSTANTIATE_TEST_SUITE_P(
    Cases, PartDecoding,
    testing::Values(Case{"onePart",
                         "mp3",
                         12345,
                         4 * Rate + 777,
                         1,
                         4,
                         Clean,
                         true,
                         false,
                         false,
                         false,
                         {PartStatus::Complete}},
                    Case{"fewParts",
                         "mp3",
                         12345,
                         4 * Rate + 777,
                         3,
                         3,
                         Clean,
                         true,
                         false,
                         false,
                         false,
                         {PartStatus::Complete}},
                    Case{"manyPartsFewWorkers",
                         "mp3",
                         12345,
                         4 * Rate + 777,
                         23,
                         4,
                         Clean,
                         true,
                         false,
                         false,
                         false,
                         {PartStatus::Complete}},
                    Case{"wavFromTheStart",
                         "wav",
                         0,
                         5 * Rate + 1,
                         7,
                         7,
                         Clean,
                         true,
                         false,
                         false,
                         false,
                         {PartStatus::Complete}},
                    Case{"exactSeekFromStart",
                         "mp3",
                         12345,
                         4 * Rate + 777,
                         5,
                         5,
                         Trouble{true, false, -1, -1, -1},
                         true,
                         false,
                         false,
                         true,
                         {PartStatus::Complete}},
                    Case{"seekFails",
                         "mp3",
                         12345,
                         4 * Rate + 777,
                         5,
                         5,
                         Trouble{false, true, -1, -1, -1},
                         true,
                         false,
                         false,
                         false,
                         {PartStatus::Complete}},
                    Case{"damagedMidWay",
                         "mp3",
                         0,
                         4 * Rate,
                         4,
                         4,
                         Trouble{false, false, 2 * Rate + 500, -1, -1},
                         false,
                         true,
                         false,
                         false,
                         {PartStatus::Complete, PartStatus::Failed}},
                    // One worker takes every part in turn, so the part after the damage
                    // would get the broken source if it were used again.
                    Case{"damagedMidWayOneWorker",
                         "mp3",
                         0,
                         4 * Rate,
                         4,
                         1,
                         Trouble{false, false, 2 * Rate + 500, -1, -1},
                         false,
                         true,
                         false,
                         false,
                         {PartStatus::Complete, PartStatus::Failed}},
                    Case{"blocksOutOfPlace",
                         "wav",
                         0,
                         4 * Rate,
                         4,
                         4,
                         Trouble{false, false, -1, 2 * Rate + 500, -1},
                         false,
                         true,
                         false,
                         false,
                         {PartStatus::Complete, PartStatus::Failed}},
                    Case{"cancelledMidWay",
                         "wav",
                         0,
                         5 * Rate,
                         5,
                         1,
                         Trouble{false, false, -1, -1, Rate},
                         false,
                         false,
                         true,
                         false,
                         {PartStatus::Complete, PartStatus::Cancelled}},
                    Case{"closedRangePastTheEnd",
                         "wav",
                         0,
                         8 * Rate,
                         4,
                         4,
                         Clean,
                         false,
                         true,
                         false,
                         false,
                         {PartStatus::Complete, PartStatus::Short}},
                    Case{"openRangeEndsWhereTheFileDoes",
                         "mp3",
                         0,
                         audio::ToSourceEnd,
                         6,
                         1,
                         Clean,
                         true,
                         false,
                         false,
                         false,
                         {PartStatus::Complete, PartStatus::Short, PartStatus::Skipped}},
                    // Side by side the parts past the end may be sought before the end is known.
                    Case{"openRangeSideBySide",
                         "mp3",
                         0,
                         audio::ToSourceEnd,
                         6,
                         6,
                         Clean,
                         true,
                         false,
                         false,
                         false,
                         {}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(SplitRange, cutsIntoPartsOfAtLeastTheMinimumOnTheGrid) {
    struct Split {
        std::int64_t start, end;
        unsigned count;
        std::int64_t minimum, align;
        std::vector<FrameRange> parts;
    };
    const std::vector<Split> splits = {
        {0, 100, 4, 10, 1, {{0, 25}, {25, 50}, {50, 75}, {75, 100}}},
        {0, 100, 4, 40, 1, {{0, 50}, {50, 100}}},
        {0, 100, 4, 200, 1, {{0, 100}}},
        {7, 107, 3, 1, 8, {{7, 40}, {40, 72}, {72, 107}}},
        {0, 5, 10, 1, 1, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {0, 10, 4, 1, 8, {{0, 10}}}, // no start on the grid inside
        {10, 10, 4, 1, 1, {}},
    };
    for (const Split& split : splits) {
        const auto parts =
            audio::splitRange(split.start, split.end, split.count, split.minimum, split.align);
        ASSERT_EQ(parts.size(), split.parts.size()) << split.start << "-" << split.end;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].start, split.parts[i].start) << i;
            EXPECT_EQ(parts[i].end, split.parts[i].end) << i;
        }
    }
}

} // namespace
