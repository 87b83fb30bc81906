// The pure rules behind the CD writer window: number patterns, the capacity bar, the disc
// codes, the five status panels and the audio file filter.
#include "cdwriter/rules/AudioFileFilter.h"
#include "cdwriter/rules/CdCapacity.h"
#include "cdwriter/rules/CdNumberFormat.h"
#include "cdwriter/rules/DiscCodes.h"
#include "cdwriter/rules/DiscPanels.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t MB = 1024 * 1024;

struct FixedCase {
    double value;
    int minIntegerDigits;
    int decimals;
    const char* separator;
    const char* expected;
};

// The minimum counts integer digits only: the sign comes on top, so -1.25 with three digits is
// "-001.25". Padding follows rounding, which is why 999.999 becomes "1000.00" and needs no zeros.
// The sign is likewise decided on the rounded value, so -0.0001 at three decimals shows none.
TEST(CdNumberFormat, PadsRoundsAndUsesTheGivenSeparator) {
    const FixedCase cases[] = {
        {0.0, 1, 3, ".", "0.000"},
        {0.0, 3, 2, ",", "000,00"},
        {702.0, 3, 2, ",", "702,00"},
        {5.5, 3, 2, ",", "005,50"},
        {1.0 / 3.0, 1, 3, ",", "0,333"},
        {2.0 / 3.0, 1, 3, ".", "0.667"},
        {1234.5678, 1, 3, ",", "1234,568"}, // no thousands grouping
        {1234.5, 3, 2, ".", "1234.50"},     // more integer digits than the minimum
        {999.999, 3, 2, ".", "1000.00"},    // rounding carries into a new digit
        {-1.25, 3, 2, ".", "-001.25"},
        {-0.0001, 1, 3, ".", "0.000"}, // rounds to zero: no sign
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(CdNumberFormat::fixed(c.value, c.minIntegerDigits, c.decimals,
                                        QString::fromLatin1(c.separator)),
                  QString::fromLatin1(c.expected))
            << c.value << " " << c.minIntegerDigits << " " << c.decimals;
    }
}

// The two texts differ in more than decimals: used space has a blank before "MB" and no padding,
// while the disc size is padded to three integer digits and joined to "Mb". 359846 * 2048 is
// 736964608 bytes, which still fits 32 bits and is about 702.824 MB, hence "702,82Mb".
TEST(CdNumberFormat, SizeTextsCarryTheirUnits) {
    const QString comma = QStringLiteral(",");
    EXPECT_EQ(CdNumberFormat::usedSpaceText(0.0, comma), QStringLiteral("0,000 MB"));
    EXPECT_EQ(CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(3 * MB / 2), comma),
              QStringLiteral("1,500 MB"));
    EXPECT_EQ(CdNumberFormat::discSizeText(0.0, comma), QStringLiteral("000,00Mb"));
    EXPECT_EQ(CdNumberFormat::discSizeText(CdNumberFormat::megabytes(359846 * 2048), comma),
              QStringLiteral("702,82Mb"));
}

// Both conditions must hold for the real size to be used: the ATIP is valid and its byte count is
// not zero. Otherwise 702 MB stands in, so code that divides by this size does not meet a zero.
TEST(CdCapacity, AtipSizeFallsBackTo702) {
    EXPECT_DOUBLE_EQ(CdCapacity::atipSizeMB(true, 700 * MB), 700.0);
    EXPECT_DOUBLE_EQ(CdCapacity::atipSizeMB(true, 359846 * 2048), 359846.0 * 2048 / MB);
    EXPECT_DOUBLE_EQ(CdCapacity::atipSizeMB(false, 700 * MB), 702.0);
    EXPECT_DOUBLE_EQ(CdCapacity::atipSizeMB(true, 0), 702.0);
}

// Exact halves go to the even neighbour, so 702.5 drops to 702 while 703.5 rises to 704; other
// values go to the nearest number. The bar widths below depend on this: half of 8595 is 4297.5 and
// must give 4298.
TEST(CdCapacity, RoundsHalvesToEven) {
    const std::pair<double, std::int32_t> cases[] = {
        {0.5, 0},  {1.5, 2},  {2.5, 2},     {-0.5, 0},    {-1.5, -2},
        {2.49, 2}, {2.51, 3}, {702.5, 702}, {703.5, 704}, {4297.5, 4298}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(CdCapacity::roundHalfEven(value), expected) << value;
}

// Mind the order when adding rows: the inputs are needed bytes, then used bytes, but the expected
// widths are used first, then estimated.
struct BarCase {
    const char* what;
    CdCapacity::BarGeometry geometry;
    std::int32_t neededBytes;
    std::int32_t usedBytes;
    std::int32_t totalMB;
    CdCapacity::BarWidths expected;
};

// A width is the bytes in MB divided by the total, times the outline width: 200 of 700 MB on 8595
// gives 2455.7, so 2456. Only the used bar is capped, at the outline's right edge measured from
// its own left: 8595 + 90 - 120 = 8565. The estimated bar may run past the outline, as 800 of 700
// MB gives 9823. Totals of 1 or 0 skip the calculation and return the previous widths.
TEST(CdCapacity, BarWidths) {
    const CdCapacity::BarGeometry bar{8595, 90, 90};
    // These values match no computed width in the table, so a result of 111 and 222 proves that
    // the old widths were kept.
    const CdCapacity::BarWidths previous{111, 222};
    const BarCase cases[] = {
        {"empty disc, empty list", bar, 0, 0, 700, {0, 0}},
        {"half a disc needed, half rounds to even", bar, 350 * MB, 0, 700, {0, 4298}},
        {"used and needed both from the left edge", bar, 100 * MB, 200 * MB, 700, {2456, 1228}},
        {"more than the disc: yellow stops at the outline, green does not",
         bar,
         800 * MB,
         800 * MB,
         700,
         {8595, 9823}},
        {"yellow limit counts its offset from the outline",
         {8595, 90, 120},
         0,
         800 * MB,
         700,
         {8565, 0}},
        {"halves of exact quotients go to even", {10, 0, 0}, 3 * MB, MB, 4, {2, 8}},
        {"a total of 1 MB keeps the last widths", bar, 100 * MB, 100 * MB, 1, previous},
        {"a total of 0 keeps the last widths", bar, 100 * MB, 100 * MB, 0, previous},
        {"a total of 2 MB computes", bar, MB, MB, 2, {4298, 4298}},
        {"no geometry taken gives zero widths", {}, 100 * MB, 100 * MB, 702, {0, 0}},
    };
    for (const BarCase& c : cases) {
        const CdCapacity::BarWidths widths =
            CdCapacity::barWidths(c.geometry, c.neededBytes, c.usedBytes, c.totalMB, previous);
        EXPECT_EQ(widths.used, c.expected.used) << c.what;
        EXPECT_EQ(widths.estimated, c.expected.estimated) << c.what;
    }
}

TEST(DiscCodes, TextsAndTests) {
    const char* const mediaTexts[] = {"CD-ROM", "CD-R",  "CD-RW",  "DVD-ROM", "DVD+R",
                                      "DVD+RW", "DVD-R", "DVD-RW", "DVD-RAM", "DVD+R DL"};
    // The code is the index into the text table. Having a text does not make a type writable: the
    // DVD codes 3 to 9 are named, yet only 1 and 2 count as writable and only 2 as erasable.
    for (int type = 0; type < 10; ++type) {
        EXPECT_EQ(DiscCodes::mediaTypeText(type), QString::fromLatin1(mediaTexts[type]));
        EXPECT_EQ(DiscCodes::isWritable(type), type == 1 || type == 2) << type;
        EXPECT_EQ(DiscCodes::isErasable(type), type == 2) << type;
    }
    // Codes just outside the table on both sides, and one far beyond it, must give an empty text
    // rather than read past the table.
    for (int unknown : {-1, 10, 255}) {
        EXPECT_EQ(DiscCodes::mediaTypeText(unknown), QString());
        EXPECT_FALSE(DiscCodes::isWritable(unknown));
        EXPECT_EQ(DiscCodes::statusText(unknown), QString());
    }
    EXPECT_EQ(DiscCodes::statusText(0), QStringLiteral("Leeg"));
    EXPECT_EQ(DiscCodes::statusText(1), QStringLiteral("Open"));
    EXPECT_EQ(DiscCodes::statusText(2), QStringLiteral("Afgesloten"));
    EXPECT_EQ(DiscCodes::statusText(3), QStringLiteral("Onbekend"));
    EXPECT_EQ(DiscCodes::statusText(4), QString());
    // Presence 1 and 3 are neither absent nor unrecognised, so both tests must compare with their
    // exact code instead of treating nonzero values alike.
    for (int presence : {0, 1, 2, 3}) {
        EXPECT_EQ(DiscCodes::isNoDisc(presence), presence == 0);
        EXPECT_EQ(DiscCodes::isUnrecognized(presence), presence == 2);
    }
}

struct PanelCase {
    const char* what;
    DiscReading disc;
    std::array<const char*, 5> texts;
    bool fillBarsEmptied;
};

// Derives the last field from the two ATIP arguments, so a case cannot hold a size that
// contradicts them. Without a usable ATIP that field is 702, though the size panel is expected to
// show zero.
DiscReading reading(int presence, int mediaType, int status, std::int32_t used, std::int32_t needed,
                    bool atipValid, std::int32_t atipBytes) {
    return {presence, mediaType, status,    used,
            needed,   atipValid, atipBytes, CdCapacity::atipSizeMB(atipValid, atipBytes)};
}

// Presence decides first: with no disc or an unrecognised one, the media type, status and sizes
// given are ignored and the space panels show a bare "0". Next, status 3 keeps the type and status
// texts but resets the sizes, and it alone empties the fill bars. An unlisted status such as 9
// does not take that path and shows normal sizes. The ATIP size appears only for a writable type
// with a valid, nonzero ATIP.
TEST(DiscPanels, TextsAfterARefresh) {
    const PanelCase cases[] = {
        {"empty recorder",
         reading(0, 1, 0, 0, 20 * MB, true, 700 * MB),
         {"Geen schijf", "", "0", "0", "000,00Mb"},
         false},
        {"unrecognised disc",
         reading(2, 1, 0, 0, 20 * MB, true, 700 * MB),
         {"Schijf niet herkend", "", "0", "0", "000,00Mb"},
         false},
        {"blank CD-R with ATIP of 700 MB",
         reading(1, 1, 0, 0, 0, true, 700 * MB),
         {"CD-R", "Leeg", "0,000 MB", "0,000 MB", "700,00Mb"},
         false},
        {"CD-R without ATIP",
         reading(1, 1, 0, 0, 3 * MB / 2, false, 700 * MB),
         {"CD-R", "Leeg", "0,000 MB", "1,500 MB", "000,00Mb"},
         false},
        {"CD-R with a valid ATIP of zero",
         reading(1, 1, 0, 0, 0, true, 0),
         {"CD-R", "Leeg", "0,000 MB", "0,000 MB", "000,00Mb"},
         false},
        {"open CD-RW",
         reading(1, 2, 1, 100 * MB, 50 * MB, true, 700 * MB),
         {"CD-RW", "Open", "100,000 MB", "50,000 MB", "700,00Mb"},
         false},
        {"pressed CD-ROM: not writable, no ATIP size",
         reading(1, 0, 2, 600 * MB, 0, true, 700 * MB),
         {"CD-ROM", "Afgesloten", "600,000 MB", "0,000 MB", "000,00Mb"},
         false},
        {"unknown status",
         reading(1, 2, 3, 100 * MB, 50 * MB, true, 700 * MB),
         {"CD-RW", "Onbekend", "0", "0", "000,00Mb"},
         true},
        {"status outside the table goes on with an empty status",
         reading(1, 1, 9, MB, MB, true, 700 * MB),
         {"CD-R", "", "1,000 MB", "1,000 MB", "700,00Mb"},
         false},
        {"media type outside the table",
         reading(1, 42, 0, 0, 0, true, 700 * MB),
         {"", "Leeg", "0,000 MB", "0,000 MB", "000,00Mb"},
         false},
    };
    for (const PanelCase& c : cases) {
        const DiscPanels panels = DiscPanels::afterRefresh(c.disc, QStringLiteral(","));
        for (int i = 0; i < DiscPanels::Count; ++i)
            EXPECT_EQ(panels.texts[static_cast<std::size_t>(i)],
                      QString::fromLatin1(c.texts[static_cast<std::size_t>(i)]))
                << c.what << ", panel " << i + 1;
        EXPECT_EQ(panels.fillBarsEmptied, c.fillBarsEmptied) << c.what;
    }
}

// The description keeps its own bracketed list, semicolons included, and a second list follows
// with blanks between patterns, as Qt name filters expect. That is why "(*.wav)" appears twice in
// the first entry. The order of the entries is checked too.
TEST(AudioFileFilter, NameFiltersKeepDescriptionsAndSplitPatterns) {
    EXPECT_EQ(AudioFileFilter::toNameFilters(AudioFileFilter::filterList()),
              QStringList({QStringLiteral("Wav files (*.wav) (*.wav)"),
                           QStringLiteral("MPEG files (*.mp3;*.mp2;*.mp1;*.mpeg) (*.mp3 *.mp2 "
                                          "*.mp1 *.mpeg)"),
                           QStringLiteral("Ogg Vorbis files (*.ogg) (*.ogg)"),
                           QStringLiteral("MPPlus files (*.mpc;*.mp+) (*.mpc *.mp+)"),
                           QStringLiteral("WMA files (*.wma) (*.wma)")}));
}

} // namespace
