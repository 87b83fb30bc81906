// The texts of the recorder and disc information dialogs, as pure functions.
#include "cdwriter/rules/DiscDialogTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace DiscDialogTexts;

namespace {

// Fixed locales keep the expected separators independent of the settings of the machine running
// the tests.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale Dutch(QLocale::Dutch, QLocale::Netherlands);

struct SizeCase {
    std::int32_t bytes;
    QString english;
    QString dutch;
};

// Sizes are divided by 1048576, so 524288 bytes is 0.5 MB. 13369344 bytes is exactly 12.75 MB and
// must round up to 12.8, not be cut to 12.7.
TEST(DiscDialogTexts, BufferSizeUsesOneDecimalAndTheLocaleSeparator) {
    const SizeCase cases[] = {
        {2097152, u"2.0 MB"_s, u"2,0 MB"_s},
        {8388608, u"8.0 MB"_s, u"8,0 MB"_s},
        {0, u"0.0 MB"_s, u"0,0 MB"_s},
        {524288, u"0.5 MB"_s, u"0,5 MB"_s},
        // 12.75 MB: no grouping, one decimal.
        {13369344, u"12.8 MB"_s, u"12,8 MB"_s},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(driveBufferSizeText(c.bytes, English), c.english) << c.bytes;
        EXPECT_EQ(driveBufferSizeText(c.bytes, Dutch), c.dutch) << c.bytes;
    }
}

// The largest 32-bit value is one byte short of 2048 MB, so three decimals round it up to
// "2048.000". It also shows that no thousands separator appears in either locale.
TEST(DiscDialogTexts, UsedSizeHasThreeDecimals) {
    const SizeCase cases[] = {
        {0, u"0.000 MB"_s, u"0,000 MB"_s},
        {1572864, u"1.500 MB"_s, u"1,500 MB"_s},
        {736964608, u"702.824 MB"_s, u"702,824 MB"_s},
        {2147483647, u"2048.000 MB"_s, u"2048,000 MB"_s},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(discUsedSizeText(c.bytes, English), c.english) << c.bytes;
        EXPECT_EQ(discUsedSizeText(c.bytes, Dutch), c.dutch) << c.bytes;
    }
}

// Short values are padded with zeros, so 5.25 MB becomes "005.25", while 1536 MB keeps its four
// digits. The largest row, 1610612736 bytes, still fits the signed 32-bit field.
TEST(DiscDialogTexts, AtipCapacityHasAtLeastThreeIntegerDigits) {
    const SizeCase cases[] = {
        // 359846 sectors of 2048 bytes.
        {736964608, u"702.82 MB"_s, u"702,82 MB"_s},
        {50 * 1024 * 1024, u"050.00 MB"_s, u"050,00 MB"_s},
        {0, u"000.00 MB"_s, u"000,00 MB"_s},
        {5 * 1024 * 1024 + 1024 * 1024 / 4, u"005.25 MB"_s, u"005,25 MB"_s},
        {1536 * 1024 * 1024, u"1536.00 MB"_s, u"1536,00 MB"_s},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(atipCapacityText(c.bytes, English), c.english) << c.bytes;
        EXPECT_EQ(atipCapacityText(c.bytes, Dutch), c.dutch) << c.bytes;
    }
}

// Separators stay even when the parts are empty: one leading blank plus two gaps of two makes five
// blanks.
TEST(DiscDialogTexts, DriveEntryHasOneLeadingBlankAndTwoBetweenParts) {
    EXPECT_EQ(driveEntryText(u"PLEXTOR"_s, u"DVDR PX-716A"_s, u"1.09"_s),
              u" PLEXTOR  DVDR PX-716A  1.09"_s);
    EXPECT_EQ(driveEntryText(QString(), QString(), QString()), u"     "_s);
}

// Only dye codes 1 and 2 have names; zero, negative and higher codes share "N/A".
TEST(DiscDialogTexts, BurnProofAndDyeNames) {
    EXPECT_EQ(burnProofText(true), u"Ja"_s);
    EXPECT_EQ(burnProofText(false), u"Neen"_s);
    const std::pair<int, QString> dyes[] = {{0, u"N/A"_s},           {1, u"Cyanine"_s},
                                            {2, u"Phtalocyanine"_s}, {3, u"N/A"_s},
                                            {7, u"N/A"_s},           {-1, u"N/A"_s}};
    for (const auto& [code, text] : dyes)
        EXPECT_EQ(dyeTypeText(code), text) << code;
}

} // namespace
