#include "cdwriter/rules/WriteProgressTexts.h"

#include <gtest/gtest.h>

using namespace WriteProgressTexts;

// The index counts from 0 and the name from 1, so index 8 gives 09. Two digits are a minimum, not
// a limit: index 99 gives 100 in full.
TEST(WriteProgressTexts, TrackNamesHaveAtLeastTwoDigits) {
    EXPECT_EQ(trackName(QStringLiteral("Track "), 0), QStringLiteral("Track 01"));
    EXPECT_EQ(trackName(QStringLiteral("Track "), 8), QStringLiteral("Track 09"));
    EXPECT_EQ(trackName(QStringLiteral("Track "), 9), QStringLiteral("Track 10"));
    EXPECT_EQ(trackName(QStringLiteral("Track "), 99), QStringLiteral("Track 100"));
}

// Mode matters just for method 0, where 0 to 2 choose the caption and other values give no result.
// Methods 2, 4 and 7 put their own number in the caption and display per track.
TEST(WriteProgressTexts, CaptionAndDisplayFollowMethodThenMode) {
    struct Case {
        int method;
        int mode;
        const char* caption; // nullptr: the caption stays as it was
        bool perTrack;
    };
    const Case cases[] = {
        {0, 0, "Schrijft (AUTO)", true},
        {0, 1, "Schrijft (Session-At-Once)", false},
        {0, 2, "Schrijft (Disc-At-Once)", false},
        {0, 3, nullptr, false},
        {0, -1, nullptr, false},
        {2, 0, "Schrijft (METHOD) 2)", true},
        // A manual method names itself whatever the mode.
        {4, 2, "Schrijft (METHOD) 4)", true},
        {7, 1, "Schrijft (METHOD) 7)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " mode " << c.mode);
        const auto caption = writeCaption(c.method, c.mode);
        if (!c.caption) {
            EXPECT_FALSE(caption.has_value());
            // An empty optional has no caption or flag to compare, so the row ends here.
            continue;
        }
        ASSERT_TRUE(caption.has_value());
        EXPECT_EQ(caption->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(caption->perTrackDisplay, c.perTrack);
    }
}

// The per-track flag changes the text in phases 1 and 2. Phase 0 names the file and phase 3 the
// track under either value, and phases outside 0 to 3 give no text.
TEST(WriteProgressTexts, StatusLineByPhaseAndDisplay) {
    const QString file = QStringLiteral("/muziek/uur 14.mp3");
    const QString track = QStringLiteral("Track 03");
    struct Case {
        int phase;
        bool perTrack;
        const char* status; // nullptr: unchanged
    };
    const Case cases[] = {
        {0, true, "Analyseert : /muziek/uur 14.mp3"},
        {0, false, "Analyseert : /muziek/uur 14.mp3"},
        {1, true, "Leest : /muziek/uur 14.mp3"},
        {1, false, "Bestanden in geheugen schrijven"},
        {2, true, "Schrijft : /muziek/uur 14.mp3"},
        {2, false, "Schrijft : Audio sessie"},
        {3, true, "Sluit : Track 03"},
        {3, false, "Sluit : Track 03"},
        {4, true, nullptr},
        {-1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " per track " << c.perTrack);
        const auto status = writeStatus(c.phase, c.perTrack, file, track);
        if (!c.status) {
            EXPECT_FALSE(status.has_value());
            continue;
        }
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, QString::fromUtf8(c.status));
    }
}

TEST(WriteProgressTexts, ClosingTextNamesDiscOrSession) {
    EXPECT_EQ(closingText(true), QStringLiteral("De CD wordt afgesloten, even geduld AUB..."));
    EXPECT_EQ(closingText(false), QStringLiteral("De sessie wordt afgesloten, even geduld AUB..."));
}

TEST(WriteProgressTexts, PercentagesAreClampedToTheBar) {
    const std::pair<int, int> cases[] = {{-32768, 0}, {-1, 0},    {0, 0},      {57, 57},
                                         {100, 100},  {101, 100}, {32767, 100}};
    for (const auto& [percent, shown] : cases)
        EXPECT_EQ(clampPercent(percent), shown) << percent;
}
