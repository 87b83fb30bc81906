// The program's window icon: every size rendered from the icon's SVG is built in, each a
// picture with a transparent corner and the waveform's yellow in its lower half.
#include "app/ProgramIcon.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(ProgramIcon, HoldsEveryRenderedSizeAsARealPicture) {
    const QIcon icon = programIcon();
    QList<int> sizes;
    for (const QSize& size : icon.availableSizes())
        sizes.append(size.width());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    for (const int size : sizes) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        bool yellow = false;
        for (int y = size / 2; y < size && !yellow; ++y)
            for (int x = 0; x < size && !yellow; ++x) {
                const QColor c = image.pixelColor(x, y);
                yellow = c.red() > 200 && c.green() > 200 && c.blue() < 80;
            }
        EXPECT_TRUE(yellow) << size << ": no waveform";
    }
}
