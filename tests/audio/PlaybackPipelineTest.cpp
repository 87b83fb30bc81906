// What playback hears at other speeds and with dead air skipped, without a sound card: the
// length and pitch of stretched sound, which source time each output frame says it is (a
// tone burst at a known time is found where the positions say), a change of speed without a
// step or a gap, and pauses skipped only when they are long.
#include "audio/decode/PlaybackPipeline.h"

#include "audio/decode/AudioDecoder.h"
#include "support/AudioFixtures.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

using audio::PlaybackPipeline;
using audio::PlaybackSettings;
using audio::SampleType;

constexpr int Rate = 44100;
constexpr int Channels = 2;
constexpr std::size_t PieceFrames = Rate / 100;

// A signal computed sample by sample, read in blocks as a decoder gives them.
class GeneratedSource : public audio::SampleSource {
public:
    GeneratedSource(double seconds, std::function<float(double)> signal)
        : frames_(std::int64_t(seconds * Rate)), signal_(std::move(signal)) {}
    int sampleRate() const override { return Rate; }
    int channels() const override { return Channels; }
    void setOutput(const audio::OutputFormat& format) override {
        output_ = {format.type, Rate, Channels};
    }
    const audio::OutputFormat& output() const override { return output_; }
    bool seek(std::int64_t frame, audio::SeekPrecision) override {
        ++seeks;
        next_ = frame;
        return frame >= 0 && frame <= frames_;
    }
    void setEnd(std::int64_t frame) override { end_ = frame < 0 ? frames_ : frame; }
    audio::DecodedBlock read() override {
        const std::int64_t count = std::min<std::int64_t>(1152, std::min(end_, frames_) - next_);
        if (count <= 0)
            return {};
        const std::size_t sampleBytes = output_.type == SampleType::Float32 ? 4 : 2;
        block_.resize(std::size_t(count) * Channels * sampleBytes);
        for (std::int64_t frame = 0; frame < count; ++frame) {
            const float value = signal_(double(next_ + frame) / Rate);
            for (int channel = 0; channel < Channels; ++channel) {
                char* at = block_.data() +
                           (std::size_t(frame) * Channels + std::size_t(channel)) * sampleBytes;
                if (output_.type == SampleType::Float32) {
                    std::memcpy(at, &value, 4);
                } else {
                    const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0f));
                    std::memcpy(at, &sample, 2);
                }
            }
        }
        audio::DecodedBlock block{block_.data(), std::size_t(count), next_};
        next_ += count;
        return block;
    }
    bool damaged() const override { return false; }
    bool cancelled() const override { return false; }
    bool exactSeekDecodesFromStart() const override { return false; }

    int seeks = 0;

private:
    std::int64_t frames_;
    std::function<float(double)> signal_;
    audio::OutputFormat output_{SampleType::Float32, Rate, Channels};
    std::int64_t next_ = 0;
    std::int64_t end_ = -1;
    std::vector<char> block_;
};

// The first channel of what a pipeline gives, with the source frame of every output frame.
struct Heard {
    std::vector<float> samples;
    std::vector<double> sources;
    std::vector<audio::PositionedFrames> pieces;

    void add(const audio::PositionedFrames& piece, SampleType type) {
        const std::size_t sampleBytes = type == SampleType::Float32 ? 4 : 2;
        for (std::size_t frame = 0; frame < piece.frames; ++frame) {
            const char* at = piece.bytes.data() + frame * Channels * sampleBytes;
            float value;
            if (type == SampleType::Float32) {
                std::memcpy(&value, at, 4);
            } else {
                std::int16_t sample;
                std::memcpy(&sample, at, 2);
                value = float(sample) / 32767.0f;
            }
            samples.push_back(value);
            sources.push_back(double(piece.sourceStart) +
                              double(piece.sourceEnd - piece.sourceStart) * double(frame) /
                                  double(piece.frames));
        }
        pieces.push_back(piece);
    }
};

Heard playAll(audio::SampleSource& source, const PlaybackSettings& settings, std::int64_t from = 0,
              SampleType type = SampleType::Float32) {
    source.setOutput({type, 0, 0});
    PlaybackPipeline pipeline(source, PieceFrames);
    EXPECT_TRUE(pipeline.start(from, -1, settings));
    Heard heard;
    for (;;) {
        const audio::PositionedFrames piece = pipeline.next();
        if (piece.frames == 0)
            break;
        heard.add(piece, type);
    }
    return heard;
}

// Crossings of zero upwards per second over [from, to) of the samples.
double pitchOf(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t at = from + 1; at < to; ++at)
        if (samples[at - 1] < 0 && samples[at] >= 0)
            ++crossings;
    return crossings * double(Rate) / double(to - from);
}

float sine(double frequency, double t) {
    return float(std::sin(2 * std::numbers::pi * frequency * t));
}

const double Speeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};

} // namespace

TEST(TempoPlayback, LengthFollowsTheSpeedAndThePitchStays) {
    constexpr double Seconds = 8.0;
    for (const double speed : Speeds) {
        SCOPED_TRACE(speed);
        GeneratedSource source(Seconds, [](double t) { return 0.5f * sine(440, t); });
        const Heard heard = playAll(source, {speed});
        const double expected = Seconds * Rate / speed;
        EXPECT_NEAR(double(heard.samples.size()), expected, 0.01 * expected);
        const std::size_t quarter = heard.samples.size() / 4;
        EXPECT_NEAR(pitchOf(heard.samples, quarter, 3 * quarter), 440.0, 440.0 * 0.02);
        // Every source frame is reached, in order.
        EXPECT_NEAR(heard.sources.back(), Seconds * Rate, 0.03 * Rate);
        EXPECT_TRUE(std::is_sorted(heard.sources.begin(), heard.sources.end()));
    }
}

// Short bursts of a high tone over a quiet low hum: where a burst starts in the output, the
// position says the burst's source time, as the time display shows it.
TEST(TempoPlayback, PositionsSayTheSourceTimeOfWhatIsHeard) {
    const double bursts[] = {1.0, 3.7, 6.25, 8.9, 13.3, 17.05};
    const auto signal = [&](double t) {
        float value = 0.05f * sine(150, t);
        for (const double burst : bursts)
            if (t >= burst && t < burst + 0.05)
                value += 0.8f * sine(2000, t);
        return value;
    };
    for (const double speed : Speeds) {
        SCOPED_TRACE(speed);
        GeneratedSource source(19.0, signal);
        const Heard heard = playAll(source, {speed});
        std::vector<double> found;
        for (std::size_t at = 0; at < heard.samples.size(); ++at) {
            if (std::abs(heard.samples[at]) < 0.4f)
                continue;
            const double seconds = heard.sources[at] / Rate;
            if (found.empty() || seconds - found.back() > 0.5)
                found.push_back(seconds);
        }
        ASSERT_EQ(found.size(), std::size(bursts));
        for (std::size_t burst = 0; burst < found.size(); ++burst)
            EXPECT_NEAR(found[burst], bursts[burst], 0.020) << "burst " << burst;
    }
}

// Playing on at another speed from where the sink's sound ends, crossfaded with what was
// queued after it: no step beyond what the tone itself does, no gap, no lost source time, and
// no seek, which in a long compressed file could take longer than the change may.
TEST(TempoPlayback, ChangeOfSpeedJoinsWithoutStepOrGap) {
    const struct {
        double from;
        double to;
        SampleType type;
    } changes[] = {{1.0, 2.0, SampleType::Float32},
                   {2.0, 0.5, SampleType::Float32},
                   {1.5, 1.0, SampleType::Int16},
                   {3.0, 1.25, SampleType::Int16},
                   {0.75, 3.0, SampleType::Float32}};
    constexpr double Amplitude = 0.5;
    // The steepest step of the tone itself between two samples.
    const double toneStep = Amplitude * 2 * std::numbers::pi * 440 / Rate;
    for (const auto& change : changes) {
        SCOPED_TRACE(testing::Message() << change.from << " to " << change.to);
        GeneratedSource source(6.0, [](double t) { return float(Amplitude) * sine(440, t); });
        source.setOutput({change.type, 0, 0});
        PlaybackPipeline pipeline(source, PieceFrames);
        ASSERT_TRUE(pipeline.start(0, -1, {change.from}));
        Heard heard;
        for (int piece = 0; piece < 100; ++piece) // one second in the sink
            heard.add(pipeline.next(), change.type);
        std::vector<char> queued; // taken back from the queue at the change
        for (int piece = 0; piece < 5; ++piece) {
            const audio::PositionedFrames dropped = pipeline.next();
            queued.insert(queued.end(), dropped.bytes.begin(), dropped.bytes.end());
        }
        const std::size_t join = heard.samples.size();
        const std::int64_t resumeAt = heard.pieces.back().sourceEnd;
        ASSERT_TRUE(pipeline.resume(resumeAt, {change.to}, queued));
        for (int piece = 0; piece < 50; ++piece)
            heard.add(pipeline.next(), change.type);

        EXPECT_EQ(heard.pieces[100].sourceStart, resumeAt);
        EXPECT_EQ(source.seeks, 1);
        double largestStep = 0;
        for (std::size_t at = join - 200; at < join + 2000; ++at)
            largestStep =
                std::max(largestStep, double(std::abs(heard.samples[at + 1] - heard.samples[at])));
        EXPECT_LT(largestStep, 1.5 * toneStep);
        // No stretch of silence at the join either.
        float quietest = 1;
        for (std::size_t at = join; at + 200 < join + 2000; at += 100) {
            float loudest = 0;
            for (std::size_t inner = at; inner < at + 200; ++inner)
                loudest = std::max(loudest, std::abs(heard.samples[inner]));
            quietest = std::min(quietest, loudest);
        }
        EXPECT_GT(quietest, 0.8f * Amplitude);
    }
}

// A file with 5 s of dead air and one with a 1.5 s pause, decoded as the player does: the
// long pause is cut to half a second, its start and its end, and the position jumps over
// the part left out; the short one is played whole. Also at double speed and in 16 bits.
TEST(TempoPlayback, SkipsLongDeadAirOnly) {
    AudioFixtures fixtures;
    // Tone 0-1 s, dead air 1-6 s, tone 6-7 s, pause 7-8.5 s, tone 8.5-9.5 s; the dead air
    // carries hiss at -70 dBFS, under the silence level of -50.
    const QString file = fixtures.makeSignal(
        QStringLiteral("dead-air.wav"), Rate,
        {QStringLiteral("if(lt(t\\,1)+between(t\\,6\\,7)+gte(t\\,8.5)\\,0.5*sin(2*PI*440*t)\\,"
                        "0.0003*sin(2*PI*3000*t))"),
         QStringLiteral("0")},
        9.5, {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    ASSERT_FALSE(file.isEmpty());
    const struct {
        double speed;
        SampleType type;
    } cases[] = {{1.0, SampleType::Float32}, {1.0, SampleType::Int16}, {2.0, SampleType::Float32}};
    for (const auto& played : cases) {
        SCOPED_TRACE(played.speed);
        auto opened = audio::AudioDecoder::open(file.toStdString());
        ASSERT_TRUE(opened);
        const Heard heard = playAll(**opened, {played.speed, true, -50}, 0, played.type);
        // Quiet runs in what is heard, in seconds of output at normal speed.
        std::vector<double> pauses;
        std::size_t quietSince = 0;
        for (std::size_t at = 0; at <= heard.samples.size(); ++at) {
            const bool loud = at == heard.samples.size() || std::abs(heard.samples[at]) > 0.01f;
            if (!loud)
                continue;
            if (at - quietSince > std::size_t(0.2 * Rate))
                pauses.push_back(double(at - quietSince) * played.speed / Rate);
            quietSince = at + 1;
        }
        ASSERT_EQ(pauses.size(), 2u);
        EXPECT_NEAR(pauses[0], 0.5, 0.03);
        EXPECT_NEAR(pauses[1], 1.5, 0.03);
        EXPECT_NEAR(double(heard.samples.size()) * played.speed / Rate, 5.0, 0.06);
        // The tone after the dead air is heard at its own time.
        std::size_t secondTone = std::size_t(1.4 * Rate / played.speed);
        while (std::abs(heard.samples[secondTone]) < 0.01f)
            ++secondTone;
        EXPECT_NEAR(heard.sources[secondTone] / Rate, 6.0, 0.02);
    }
}

// Going on from a frame that is no longer held in memory positions the source there.
TEST(TempoPlayback, ResumeFromAnOlderFrameSeeksToIt) {
    GeneratedSource source(10.0, [](double t) { return 0.5f * sine(440, t); });
    source.setOutput({SampleType::Float32, 0, 0});
    PlaybackPipeline pipeline(source, PieceFrames);
    ASSERT_TRUE(pipeline.start(0, -1, {1.0}));
    std::int64_t reached = 0;
    while (reached < 6 * Rate)
        reached = pipeline.next().sourceEnd;
    ASSERT_TRUE(pipeline.resume(Rate, {2.0}, {}));
    const audio::PositionedFrames piece = pipeline.next();
    EXPECT_EQ(source.seeks, 2);
    EXPECT_NEAR(double(piece.sourceStart), double(Rate), 1.0);
    // And from a frame still held, without one.
    while (reached < 8 * Rate)
        reached = pipeline.next().sourceEnd;
    ASSERT_TRUE(pipeline.resume(reached - Rate, {1.0}, {}));
    EXPECT_EQ(pipeline.next().sourceStart, reached - Rate);
    EXPECT_EQ(source.seeks, 2);
}
