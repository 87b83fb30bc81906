#include "fingerprint/ClipPrints.h"
#include "fingerprint/FingerprintTap.h"
#include "support/BroadcastSynth.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

using fingerprint::ClipPrints;
using fingerprint::Fingerprint;
using fingerprint::Landmark;

constexpr int Rate = 22050;

std::vector<float> withNoise(std::vector<float> samples, double snrDb) {
    double energy = 0;
    for (const float value : samples)
        energy += double(value) * value;
    const double rms = std::sqrt(energy / double(samples.size()));
    std::mt19937 engine(11);
    std::normal_distribution<float> noise(0.0f, float(rms / std::pow(10.0, snrDb / 20.0)));
    for (float& value : samples)
        value += noise(engine);
    return samples;
}

ClipPrints printsOf(const std::vector<float>& clip, int rate = Rate) {
    const std::vector<std::int16_t> pcm = synth::pcm16(clip);
    return ClipPrints(pcm.data(), pcm.size(), rate, 1);
}

Fingerprint recordingOf(const std::vector<float>& samples) {
    const std::vector<std::int16_t> pcm = synth::pcm16(samples);
    return fingerprint::fingerprintOf(pcm.data(), pcm.size(), Rate, 1);
}

struct Change {
    const char* name;
    double seconds;   // the spot's length
    double at;        // where it starts in the programme, in seconds
    double keptStart; // the share of the spot cut off at each end
    float gain;
    double snrDb; // 0: no noise
};

class ChangedSpot : public testing::TestWithParam<Change> {};

// The spot as it went on air, changed, in a minute of programme: the search with the spot as
// it was made finds it where its start lies (for a spot cut short, where its start would
// have been), within 50 ms, with a score above the search's default, and nowhere else.
TEST_P(ChangedSpot, IsFoundWhereItStarts) {
    const Change& change = GetParam();
    const std::vector<float> spot = synth::spot(4, change.seconds, Rate);
    std::vector<float> aired = withNoise(spot, change.snrDb > 0 ? change.snrDb : 200);
    for (float& value : aired)
        value *= change.gain;
    const auto cut = static_cast<std::size_t>(change.keptStart * double(aired.size()));
    const std::vector<float> part(aired.begin() + std::ptrdiff_t(cut),
                                  aired.end() - std::ptrdiff_t(cut));
    std::vector<float> programme = synth::programme(21, 60 + change.seconds, Rate);
    synth::insert(programme, part, std::size_t(change.at * Rate) + cut);

    const auto matches = printsOf(spot).findIn(recordingOf(programme), 5);
    ASSERT_FALSE(matches.empty());
    EXPECT_NEAR(matches.front().offsetSeconds, change.at, 0.050);
    EXPECT_GE(matches.front().score, fingerprint::DefaultMinimumScore);
    for (std::size_t i = 1; i < matches.size(); ++i)
        EXPECT_LT(matches[i].score, fingerprint::DefaultMinimumScore) << matches[i].offsetSeconds;
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedSpot,
                         testing::Values(Change{"unchanged", 15, 20.0, 0, 1.0f, 0},
                                         Change{"between_frames", 15, 20.0071, 0, 1.0f, 0},
                                         Change{"quieter_6dB", 15, 20.0135, 0, 0.5f, 0},
                                         Change{"noise_20dB", 15, 20.0033, 0, 1.0f, 20},
                                         Change{"middle_70_percent", 15, 20.0101, 0.15, 1.0f, 0},
                                         Change{"five_seconds_noisy", 5, 31.0047, 0, 0.5f, 20}),
                         [](const testing::TestParamInfo<Change>& change) {
                             return std::string(change.param.name);
                         });

// A clip at another rate and in stereo (as a file on disk may be) is found in a mono
// recording at a third rate: both are brought to the same analysis rate first.
TEST(Fingerprint, FindsAClipOfAnotherRateAndLayout) {
    const std::vector<float> spot = synth::spot(3, 12, 44100);
    std::vector<std::int16_t> stereo;
    for (const std::int16_t value : synth::pcm16(spot)) {
        stereo.push_back(value);
        stereo.push_back(value);
    }
    const ClipPrints prints(stereo.data(), spot.size(), 44100, 2);
    // The programme at half the rate, each pair of samples averaged.
    std::vector<float> aired(spot.size() / 2);
    for (std::size_t i = 0; i < aired.size(); ++i)
        aired[i] = 0.5f * (spot[2 * i] + spot[2 * i + 1]);
    std::vector<float> programme = synth::programme(5, 50, Rate);
    synth::insert(programme, aired, std::size_t(17.3 * Rate));
    const auto matches = prints.findIn(recordingOf(programme), fingerprint::DefaultMinimumScore);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_NEAR(matches.front().offsetSeconds, 17.3, 0.050);
}

// Spots and jingles that never went on air: no match reaches the default score in ten
// minutes of other programme, nor does silence, which holds no landmark at all.
TEST(Fingerprint, FindsNothingInUnrelatedProgramme) {
    const Fingerprint programme = recordingOf(synth::programme(77, 600, Rate));
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const auto matches = printsOf(synth::spot(seed, 5.0 + 11.0 * double(seed - 1), Rate))
                                 .findIn(programme, fingerprint::DefaultMinimumScore);
        EXPECT_TRUE(matches.empty()) << "spot " << seed << " score " << matches.front().score;
    }
    EXPECT_TRUE(printsOf(std::vector<float>(10 * Rate, 0.0f)).empty());
}

// A recording read in stretches side by side, each on a reader of its own, gives the
// landmarks of one read but for those near a boundary (a peak's rise needs a moment to
// settle, and a landmark pairs peaks up to a second apart), and its times count from the
// recording's first sample.
TEST(Fingerprint, StretchesSideBySideJoinIntoOneRead) {
    const std::vector<std::int16_t> pcm = synth::pcm16(synth::programme(8, 120, Rate));
    const Fingerprint whole = fingerprint::fingerprintOf(pcm.data(), pcm.size(), Rate, 1);
    const std::vector<std::size_t> starts{0, 1'000'003, 1'800'000, pcm.size()};
    fingerprint::FingerprintTap tap;
    tap.prepare(starts.size() - 1, Rate, 1);
    // The last stretch is read first, as the threads of a read may finish in any order.
    for (std::size_t stretch = starts.size() - 1; stretch-- > 0;) {
        tap.begin(stretch, std::int64_t(starts[stretch]));
        for (std::size_t at = starts[stretch]; at < starts[stretch + 1]; at += 4096) {
            const std::size_t frames = std::min<std::size_t>(4096, starts[stretch + 1] - at);
            tap.samples(stretch, pcm.data() + at, frames);
        }
        tap.end(stretch, std::int64_t(starts[stretch + 1] - starts[stretch]), false);
    }
    const Fingerprint joined = tap.fingerprint();

    const auto key = [](const Landmark& landmark) {
        return (std::uint64_t(landmark.frame) << 32) | landmark.hash;
    };
    std::set<std::uint64_t> found;
    for (const Landmark& landmark : joined.landmarks())
        found.insert(key(landmark));
    std::size_t missing = 0;
    for (const Landmark& landmark : whole.landmarks()) {
        if (found.contains(key(landmark)))
            continue;
        ++missing;
        const double seconds = landmark.frame * fingerprint::FrameSeconds;
        const double nearest = std::min(std::abs(seconds - 1'000'003.0 / Rate),
                                        std::abs(seconds - 1'800'000.0 / Rate));
        EXPECT_LT(nearest, 2.5) << "a landmark lost at " << seconds << " s";
    }
    EXPECT_LT(double(missing), 0.05 * double(whole.landmarks().size()));
    EXPECT_GT(whole.landmarks().size(), 120u * 20u);
}

TEST(Fingerprint, StoredFormRoundTripsAndRefusesDamage) {
    const Fingerprint print = recordingOf(synth::programme(2, 20, Rate));
    const std::vector<std::uint8_t> bytes = print.serialize();
    const auto back = Fingerprint::deserialize(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->landmarks(), print.landmarks());
    EXPECT_EQ(back->frameSpan(), print.frameSpan());
    EXPECT_FALSE(Fingerprint::deserialize(bytes.data(), bytes.size() - 8));
    std::vector<std::uint8_t> swapped = bytes;
    std::swap_ranges(swapped.begin() + 12, swapped.begin() + 20, swapped.end() - 8);
    EXPECT_FALSE(Fingerprint::deserialize(swapped.data(), swapped.size()));
}

} // namespace
