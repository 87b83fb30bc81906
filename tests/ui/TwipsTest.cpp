// Twips to pixels, as every window places its controls. Built without Qt Widgets, as the
// rules that measure in twips use it.
#include "ui/Twips.h"

#include <gtest/gtest.h>

namespace {

static_assert(Twips::toPixels(9705) == 647, "usable in constant expressions");

TEST(Twips, RoundToTheNearestPixel) {
    const std::pair<int, int> cases[] = {
        {0, 0},
        {7, 0},
        {8, 1},
        {15, 1},
        {22, 1},
        {23, 2},
        // The width of "Op" and "Neer" in the CD writer window: 104.67 pixels.
        {1570, 105},
        {8775, 585},
        {-7, 0},
        {-8, -1},
        {-23, -2},
    };
    for (const auto& [twips, pixels] : cases)
        EXPECT_EQ(Twips::toPixels(twips), pixels) << twips;
}

TEST(Twips, RectanglesAndSizesConvertEachMeasure) {
    EXPECT_EQ(Twips::rect(5490, 3000, 1570, 315), QRect(366, 200, 105, 21));
    EXPECT_EQ(Twips::rect(30, 1170, 4860, 322), QRect(2, 78, 324, 21));
    EXPECT_EQ(Twips::size(8520, 4140), QSize(568, 276));
    EXPECT_EQ(Twips::size(4920, 1605), QSize(328, 107));
}

} // namespace
