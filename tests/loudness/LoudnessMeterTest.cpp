// The meter on the EBU test signals, made here from their published definitions (1 kHz
// sines at given levels and lengths; sines of a quarter, a sixth and an eighth of the sample
// rate at phases that put the true peak between the samples), read in one stretch and in
// stretches side by side, and the figures of recordings combined as one.
#include "loudness/LoudnessMeter.h"

#include "loudness/LoudnessSum.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

using loudness::LoudnessMeter;
using loudness::RecordingLoudness;

namespace {

constexpr int Rate = 48000;

// A sine of the same phase on every channel, level as the peak in dBFS.
struct Tone {
    double dbfs;
    double seconds;
    double hertz = 1000.0;
    double phaseDegrees = 0.0;
};

std::vector<std::int16_t> signalOf(const std::vector<Tone>& tones, int channels = 2) {
    std::vector<std::int16_t> samples;
    for (const Tone& tone : tones) {
        const double amplitude = std::pow(10.0, tone.dbfs / 20.0) * 32768.0;
        const auto frames = static_cast<std::int64_t>(std::llround(tone.seconds * Rate));
        for (std::int64_t i = 0; i < frames; ++i) {
            const double value = amplitude * std::sin(2 * std::numbers::pi * tone.hertz *
                                                          static_cast<double>(i) / Rate +
                                                      tone.phaseDegrees * std::numbers::pi / 180.0);
            const auto sample =
                static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
            for (int channel = 0; channel < channels; ++channel)
                samples.push_back(sample);
        }
    }
    return samples;
}

// Feeds the signal as a read does: in stretches, each in blocks of an uneven size, the
// stretches' calls interleaved as threads would give them.
RecordingLoudness measure(const std::vector<std::int16_t>& samples, int channels = 2,
                          std::size_t stretches = 1) {
    LoudnessMeter meter;
    meter.prepare(stretches, Rate, channels);
    const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
    const std::int64_t each = frames / static_cast<std::int64_t>(stretches);
    std::vector<std::int64_t> at(stretches);
    for (std::size_t s = 0; s < stretches; ++s) {
        at[s] = static_cast<std::int64_t>(s) * each;
        meter.begin(s, at[s]);
    }
    bool left = true;
    while (left) {
        left = false;
        for (std::size_t s = stretches; s-- > 0;) {
            const std::int64_t end =
                s + 1 == stretches ? frames : static_cast<std::int64_t>(s + 1) * each;
            const std::int64_t block = std::min<std::int64_t>(3001, end - at[s]);
            if (block <= 0)
                continue;
            meter.samples(s, samples.data() + at[s] * channels, static_cast<std::size_t>(block));
            at[s] += block;
            left = true;
        }
    }
    for (std::size_t s = 0; s < stretches; ++s)
        meter.end(s, 0, false);
    return meter.result();
}

struct LoudnessCase {
    std::string name;
    std::vector<Tone> tones;
    int channels;
    double integratedLufs;
};

// EBU Tech 3341, cases 1 to 5.
std::vector<LoudnessCase> loudnessCases() {
    return {
        {"Tech3341Case1", {{-23, 20}}, 2, -23.0},
        {"Tech3341Case2", {{-33, 20}}, 2, -33.0},
        {"Tech3341Case3", {{-36, 10}, {-23, 60}, {-36, 10}}, 2, -23.0},
        {"Tech3341Case4", {{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, 2, -23.0},
        {"Tech3341Case5", {{-26, 20}, {-20, 20.1}, {-26, 20}}, 2, -23.0},
    };
}

class TestSignalLoudness : public testing::TestWithParam<LoudnessCase> {};

TEST_P(TestSignalLoudness, IntegratedWithinATenthInOneAndInSeveralStretches) {
    const LoudnessCase& test = GetParam();
    const auto samples = signalOf(test.tones, test.channels);
    for (const std::size_t stretches : {1u, 4u}) {
        const RecordingLoudness measured = measure(samples, test.channels, stretches);
        EXPECT_NEAR(measured.figures.integratedLufs, test.integratedLufs, 0.1)
            << stretches << " stretches";
        // The gating blocks kept for combining give the same loudness again.
        EXPECT_NEAR(loudness::combinedFigures({&measured, &measured}).integratedLufs,
                    test.integratedLufs, 0.1)
            << stretches << " stretches";
    }
}

INSTANTIATE_TEST_SUITE_P(Ebu, TestSignalLoudness, testing::ValuesIn(loudnessCases()),
                         [](const auto& param) { return param.param.name; });

TEST(TestSignalLoudness, FiveChannelsWeighTheSurroundsHigher) {
    // Tech 3341 case 6: L and R at -28 dBFS, C at -24, Ls and Rs at -30 give -23 LUFS.
    const auto front = signalOf({{-28, 20}}, 1);
    const auto centre = signalOf({{-24, 20}}, 1);
    const auto surround = signalOf({{-30, 20}}, 1);
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < front.size(); ++i)
        samples.insert(samples.end(), {front[i], front[i], centre[i], surround[i], surround[i]});
    EXPECT_NEAR(measure(samples, 5).figures.integratedLufs, -23.0, 0.1);
}

TEST(TestSignalLoudness, ShortTermStaysOnTheMeanOfAlternatingLevels) {
    // Tech 3341 case 9: 1.34 s at -20 and 1.66 s at -30 dBFS, five times: every 3 s window
    // holds one of each and reads -23 LUFS.
    std::vector<Tone> tones;
    for (int i = 0; i < 5; ++i)
        tones.insert(tones.end(), {{-20, 1.34}, {-30, 1.66}});
    const RecordingLoudness measured = measure(signalOf(tones));
    ASSERT_EQ(measured.shortTermLufs.size(), 15u);
    for (std::size_t second = 2; second < 15; ++second)
        EXPECT_NEAR(measured.shortTermLufs[second], -23.0, 0.1) << "second " << second;
    EXPECT_TRUE(std::isnan(measured.shortTermLufs[0]));
    EXPECT_TRUE(std::isnan(measured.shortTermLufs[1]));
}

void PrintTo(const LoudnessCase& test, std::ostream* out) {
    *out << test.name;
}

struct RangeCase {
    std::string name;
    std::vector<Tone> tones;
    double rangeLu;
};

void PrintTo(const RangeCase& test, std::ostream* out) {
    *out << test.name;
}

class TestSignalRange : public testing::TestWithParam<RangeCase> {};

// EBU Tech 3342, cases 1 to 4: each level held 20 s.
std::vector<RangeCase> rangeCases() {
    return {
        {"Tech3342Case1", {{-20, 20}, {-30, 20}}, 10.0},
        {"Tech3342Case2", {{-20, 20}, {-15, 20}}, 5.0},
        {"Tech3342Case3", {{-40, 20}, {-20, 20}}, 20.0},
        {"Tech3342Case4", {{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}}, 15.0},
    };
}

TEST_P(TestSignalRange, RangeWithinOneLu) {
    const RangeCase& test = GetParam();
    const auto samples = signalOf(test.tones);
    for (const std::size_t stretches : {1u, 4u})
        EXPECT_NEAR(measure(samples, 2, stretches).figures.rangeLu, test.rangeLu, 1.0)
            << stretches << " stretches";
}

TEST_P(TestSignalRange, RecordingsOneAfterAnotherCombineToTheWhole) {
    // Each level a recording of its own: the range spans them all, the loudness is gated
    // over all blocks, as one meter over the whole signal has them.
    const RangeCase& test = GetParam();
    std::vector<RecordingLoudness> parts;
    for (const Tone& tone : test.tones)
        parts.push_back(measure(signalOf({tone})));
    std::vector<const RecordingLoudness*> all;
    for (const RecordingLoudness& part : parts)
        all.push_back(&part);
    const loudness::LoudnessFigures combined = loudness::combinedFigures(all);
    const RecordingLoudness whole = measure(signalOf(test.tones));
    EXPECT_NEAR(combined.rangeLu, test.rangeLu, 1.0);
    EXPECT_NEAR(combined.integratedLufs, whole.figures.integratedLufs, 0.1);
    EXPECT_NEAR(combined.truePeakDbtp, whole.figures.truePeakDbtp, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Ebu, TestSignalRange, testing::ValuesIn(rangeCases()),
                         [](const auto& param) { return param.param.name; });

struct PeakCase {
    std::string name;
    Tone tone;
    double truePeakDbtp;
};

void PrintTo(const PeakCase& test, std::ostream* out) {
    *out << test.name;
}

class TestSignalTruePeak : public testing::TestWithParam<PeakCase> {};

// EBU Tech 3341, cases 15, 16 and 19: sines of a quarter of the sample rate (48 kHz) at
// -6 and +3 dBTP, whose crests fall on a sample (0 degrees) or midway between two (45).
std::vector<PeakCase> peakCases() {
    return {
        {"Tech3341Case15", {-6, 20, Rate / 4.0, 0}, -6.0},
        {"Tech3341Case16", {-6, 20, Rate / 4.0, 45}, -6.0},
        {"Tech3341Case19", {3, 20, Rate / 4.0, 45}, 3.0},
    };
}

TEST_P(TestSignalTruePeak, TruePeakWithinTwoTenths) {
    const PeakCase& test = GetParam();
    const auto samples = signalOf({test.tone});
    for (const std::size_t stretches : {1u, 4u}) {
        const RecordingLoudness measured = measure(samples, 2, stretches);
        EXPECT_NEAR(measured.figures.truePeakDbtp, test.truePeakDbtp, 0.2)
            << stretches << " stretches";
        // Every second's own peak, boundaries between stretches included.
        ASSERT_EQ(measured.truePeakDbtp.size(), 20u);
        for (const float second : measured.truePeakDbtp)
            EXPECT_NEAR(second, test.truePeakDbtp, 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(Ebu, TestSignalTruePeak, testing::ValuesIn(peakCases()),
                         [](const auto& param) { return param.param.name; });

TEST(LoudnessMeter, BoundariesBetweenStretchesLeaveOnlyTheirOwnWindowsOut) {
    // 60 s in four stretches of 15 s: the short-term windows that reach across a boundary
    // are missing, two a boundary where it falls on a second, and no others.
    const RecordingLoudness measured = measure(signalOf({{-23, 60}}), 2, 4);
    ASSERT_EQ(measured.shortTermLufs.size(), 60u);
    std::vector<std::size_t> missing;
    for (std::size_t second = 0; second < 60; ++second)
        if (std::isnan(measured.shortTermLufs[second]))
            missing.push_back(second);
        else
            EXPECT_NEAR(measured.shortTermLufs[second], -23.0, 0.1);
    EXPECT_EQ(missing, (std::vector<std::size_t>{0, 1, 15, 16, 30, 31, 45, 46}));
}

TEST(LoudnessMeter, SilenceHasNoLoudnessAndAStretchNeverReadCountsForNothing) {
    LoudnessMeter meter;
    meter.prepare(2, Rate, 2);
    const std::vector<std::int16_t> silence(2 * Rate * 5, 0);
    meter.begin(0, 0);
    meter.samples(0, silence.data(), Rate * 5);
    meter.end(0, Rate * 5, false);
    meter.end(1, 0, false); // cancelled before it began
    const RecordingLoudness measured = meter.result();
    EXPECT_FALSE(measured.figures.hasLoudness());
    EXPECT_FALSE(measured.figures.hasPeak());
    EXPECT_EQ(measured.figures.rangeLu, 0.0);
    EXPECT_TRUE(measured.gateBins.empty());
    EXPECT_FALSE(loudness::combinedFigures({&measured, &measured}).hasLoudness());
}

} // namespace
