// Frames and time, and the CD's sectors: the boundaries every layer computes the same way.
#include "units/Frames.h"

#include "units/CdUnits.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using namespace units;

TEST(Frames, TimeAndFramesRoundAsEachLayerNeeds) {
    const struct {
        Duration span;
        int rate;
        std::int64_t cut;      // framesIn: the nearest boundary
        std::int64_t sounding; // frameAt: the frame heard then
    } rows[] = {
        {0, 44100, 0, 0},
        {11'337, 44100, 0, 0}, // 0.49995 frames
        {11'338, 44100, 1, 0}, // 0.50001 frames
        {22'674, 44100, 1, 0}, // just before the second frame starts
        {22'675, 44100, 1, 1}, // its start, rounded down to the nanosecond
        {NanosPerSecond - 1, 44100, 44100, 44099},
        {3600 * NanosPerSecond, 48000, 3600LL * 48000, 3600LL * 48000},
        // A month at 192 kHz: no overflow in the intermediate products.
        {30 * NanosPerDay + 1, 192000, 30LL * 24 * 3600 * 192000, 30LL * 24 * 3600 * 192000},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(framesIn(row.span, row.rate), row.cut) << row.span;
        EXPECT_EQ(frameAt(row.span, row.rate), row.sounding) << row.span;
    }
}

TEST(Frames, EveryFrameBoundaryComesBackAsItsFrame) {
    for (const int rate : {8000, 22050, 44100, 48000, 96000, 192000})
        for (const std::int64_t frame : std::initializer_list<std::int64_t>{
                 0, 1, rate - 1, rate + 7, 3600LL * rate + 12'345, 100LL * 24 * 3600 * rate + 1}) {
            const Duration start = durationOfFrames(frame, rate);
            EXPECT_EQ(framesIn(start, rate), frame) << rate << " " << frame;
            EXPECT_EQ(frameAt(start, rate), frame) << rate << " " << frame;
            EXPECT_EQ(frameAt(durationOfFrames(frame + 1, rate) - 1, rate), frame)
                << rate << " " << frame;
        }
    EXPECT_EQ(durationOfFrames(44100, 44100), NanosPerSecond);
    EXPECT_EQ(durationOfFrames(1, 44100), 22'675); // 22 675.7 ns, rounded down
}

TEST(CdUnits, SectorsHoldWholeFramesAndThePaddedRest) {
    const std::pair<std::int64_t, std::int64_t> rows[] = {
        {-5, 0}, {0, 0}, {1, 1}, {588, 1}, {589, 2}, {44100, 75}, {44101, 76},
    };
    for (const auto& [frames, sectors] : rows)
        EXPECT_EQ(cd::sectorsForFrames(frames), sectors) << frames;
    EXPECT_EQ(durationOfFrames(std::int64_t{cd::GapSectors} * cd::FramesPerSector, cd::SampleRate),
              2 * NanosPerSecond);
}

} // namespace
