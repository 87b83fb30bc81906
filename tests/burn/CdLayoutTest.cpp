// The sector rules of an audio CD as tables.
#include "burn/CdLayout.h"

#include <gtest/gtest.h>

using namespace cdlayout;

// A sector takes 588 frames, so 588 frames fill one exactly and a single frame more opens a
// second. An empty track takes no sector at all.
TEST(CdLayout, sectorsRoundUpToWholeSectors) {
    EXPECT_EQ(sectorsForFrames(0), 0);
    EXPECT_EQ(sectorsForFrames(1), 1);
    EXPECT_EQ(sectorsForFrames(588), 1);
    EXPECT_EQ(sectorsForFrames(589), 2);
    // At four bytes a frame this is 176650 frames: 300 sectors hold 176400 of them, and the 250
    // left over need one more.
    EXPECT_EQ(sectorsForFrames(706600 / 4), 301); // 706 600 bytes: 301 sectors, as libburn counts
}

// Track lengths here are in sectors, not in frames as in CheckCase.
struct SessionCase {
    std::vector<std::int64_t> tracks;
    int mode;
    std::int64_t sectors;
};

class SessionSize : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionSize, modeDecidesPaddingAndGaps) {
    EXPECT_EQ(sessionSectors(GetParam().tracks, GetParam().mode), GetParam().sectors);
}

// Track-At-Once puts 150 sectors between two tracks and none before the first: three tracks of
// 4501 get two gaps, 13503 + 300, while a lone track stays at 4501.
INSTANTIATE_TEST_SUITE_P(
    Modes, SessionSize,
    testing::Values(SessionCase{{}, ModeTrackAtOnce, 0}, SessionCase{{4501}, ModeTrackAtOnce, 4501},
                    SessionCase{{4501, 4501, 4501}, ModeTrackAtOnce, 13503 + 300},
                    SessionCase{{4501, 4501, 4501}, ModeSessionAtOnce, 13503},
                    SessionCase{{4501, 4501, 4501}, ModeDiscAtOnce, 13503},
                    // Track-At-Once pads a short track to 4 seconds; the others write it as is.
                    SessionCase{{100, 1000}, ModeTrackAtOnce, 300 + 150 + 1000},
                    SessionCase{{100, 1000}, ModeSessionAtOnce, 1100}));

struct CheckCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    std::vector<std::int64_t> frames;
    int mode;
    // Room on the disc in sectors; -1 stands for an unknown capacity and leaves out the size
    // check.
    std::int64_t available;
    ListProblem problem;
    // Index of the offending track counted from 0, or -1 when the list is accepted or the problem
    // concerns the list as a whole.
    int track;
};

class TrackListRules : public testing::TestWithParam<CheckCase> {};

TEST_P(TrackListRules, refusesWhatCannotBeWritten) {
    const CheckCase& c = GetParam();
    const ListCheck check = checkTrackList(c.frames, c.mode, c.available);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.track, c.track);
}

// In frames: 300 sectors of 588 make 176400, which is four seconds at 44100 frames a second.
constexpr std::int64_t fourSeconds = 300 * 588;

// The limits are tried from both sides. Two tracks of 300 sectors just fit in 600 without a gap,
// but the gap of Track-At-Once brings them to 750.
INSTANTIATE_TEST_SUITE_P(
    Rules, TrackListRules,
    testing::Values(
        CheckCase{"empty", {}, ModeTrackAtOnce, -1, ListProblem::NoTracks, -1},
        CheckCase{"fourSecondsExactly", {fourSeconds}, ModeTrackAtOnce, -1, ListProblem::None, -1},
        CheckCase{"oneFrameShort",
                  {fourSeconds, fourSeconds - 1},
                  ModeTrackAtOnce,
                  -1,
                  ListProblem::TrackTooShort,
                  1},
        CheckCase{"ninetyNine", std::vector<std::int64_t>(99, fourSeconds), ModeSessionAtOnce, -1,
                  ListProblem::None, -1},
        CheckCase{"hundred", std::vector<std::int64_t>(100, fourSeconds), ModeSessionAtOnce, -1,
                  ListProblem::TooManyTracks, -1},
        CheckCase{"fitsExactly",
                  {fourSeconds, fourSeconds},
                  ModeSessionAtOnce,
                  600,
                  ListProblem::None,
                  -1},
        CheckCase{"gapMakesItTooLarge",
                  {fourSeconds, fourSeconds},
                  ModeTrackAtOnce,
                  600,
                  ListProblem::TooLarge,
                  -1},
        CheckCase{"unknownCapacity", {fourSeconds}, ModeTrackAtOnce, -1, ListProblem::None, -1}),
    [](const testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

// The highest accepted factor not above the request wins, so 20 gives 16. A request below the
// lowest gets the lowest: 2 gives 4.
TEST(CdLayout, speedInForceRoundsDownToAnAcceptedFactor) {
    const std::vector<int> accepted = {4, 8, 16, 24};
    const std::vector<std::pair<int, int>> rows = {{24, 24}, {64, 24}, {20, 16}, {8, 8},
                                                   {5, 4},   {2, 4},   {1, 4}};
    for (const auto& [requested, inForce] : rows)
        EXPECT_EQ(speedInForce(accepted, requested), inForce) << requested;
    // Without accepted factors there is nothing to choose from, and the answer is 0.
    EXPECT_EQ(speedInForce({}, 8), 0);
}

TEST(CdLayout, sessionOverheadAndReportedSizes) {
    // A false second argument adds the same 4650 sectors whatever the first one is.
    EXPECT_EQ(sessionOverheadSectors(true, true), 6750);
    EXPECT_EQ(sessionOverheadSectors(true, false), 6750 + 4500 + 150);
    EXPECT_EQ(sessionOverheadSectors(false, true), 2250);
    EXPECT_EQ(sessionOverheadSectors(false, false), 2250 + 4500 + 150);
    // The size counts 2048 bytes a sector, not the 2352 of audio: 359846 * 2048 = 736964608.
    EXPECT_EQ(reportedBytes(359846), 736964608); // 702.82 MB
    EXPECT_EQ(reportedBytes(-5), 0);
    // The result is held at the largest 32-bit value instead of wrapping round; a negative count
    // gives 0.
    EXPECT_EQ(reportedBytes(std::int64_t{1} << 40), std::numeric_limits<std::int32_t>::max());
}

TEST(CdLayout, percentagesStayInRange) {
    EXPECT_EQ(percentOf(0, 0), 0);
    EXPECT_EQ(percentOf(50, 200), 25);
    EXPECT_EQ(percentOf(300, 200), 100);
    EXPECT_EQ(bufferFillPercent(1 << 20, 2 << 20), 50);
    // 100 << 20 times 100 no longer fits in 32 bits, so this row also covers an overflow on the
    // way to the percentage.
    EXPECT_EQ(bufferFillPercent(100 << 20, 2 << 20), 100);
    EXPECT_EQ(bufferFillPercent(5, 0), 0);
}

// A list too large for one disc goes over as many as it needs, whole tracks to each, the
// first disc with what is left on it and the later ones whole.
TEST(CdLayout, aSetPutsWholeTracksOnEachDiscInListOrder) {
    using Sectors = std::vector<std::int64_t>;
    const struct {
        const char* name;
        Sectors tracks;
        int mode;
        std::int64_t first;
        std::int64_t later;
        // Number of tracks on each disc in turn; empty when the list cannot be divided.
        std::vector<int> expected;
    } rows[] = {
        {"fits one disc", {400, 400}, ModeDiscAtOnce, 800, 800, {2}},
        {"one sector over", {400, 401}, ModeDiscAtOnce, 800, 800, {1, 1}},
        {"three discs", {500, 500, 500, 500, 500}, ModeDiscAtOnce, 1000, 1000, {2, 2, 1}},
        {"a fuller later disc", {500, 500, 500, 500}, ModeSessionAtOnce, 600, 1500, {1, 3}},
        // The pause before the second track of a disc counts; a disc's first has none.
        {"pauses", {400, 400, 400}, ModeTrackAtOnce, 950, 950, {2, 1}},
        {"pause pushes over", {400, 401, 399}, ModeTrackAtOnce, 950, 950, {1, 2}},
        // Track-At-Once pads short tracks to four seconds.
        {"padding", {100, 100, 100}, ModeTrackAtOnce, 750, 750, {2, 1}},
        {"a track larger than a disc", {400, 900}, ModeDiscAtOnce, 800, 800, {}},
        {"nothing fits the first", {900}, ModeDiscAtOnce, 800, 2000, {}},
        {"no tracks", {}, ModeDiscAtOnce, 800, 800, {}},
    };
    // With pauses, 400 + 150 + 400 is exactly 950 and fits; 401 in place of the second 400 makes
    // 951, so that track opens the next disc.
    for (const auto& row : rows)
        EXPECT_EQ(tracksPerDisc(row.tracks, row.mode, row.first, row.later), row.expected)
            << row.name;
}
