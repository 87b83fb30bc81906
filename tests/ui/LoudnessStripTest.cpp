// The loudness strip draws each second where the waveform above shows it, the target line at
// its level and the seconds over the true-peak limit in red, and says its figures to
// assistive technology.
#include "ui/LoudnessStrip.h"

#include <QAccessible>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int Rate = 8000;

// 100 s at -23 LUFS; seconds 40 to 44 peak at 0 dBTP, the rest at -6.
LoudnessSeries series() {
    LoudnessSeries made;
    made.shortTermLufs.assign(100, -23.0f);
    made.shortTermLufs[0] = made.shortTermLufs[1] = std::nanf("");
    made.truePeakDbtp.assign(100, -6.0f);
    for (int second = 40; second < 45; ++second)
        made.truePeakDbtp[static_cast<std::size_t>(second)] = 0.0f;
    made.figures = QStringLiteral("\u221223,0 LUFS, piek 0,0 dBTP");
    return made;
}

QImage render(LoudnessStrip& strip) {
    QImage image(strip.size(), QImage::Format_RGB32);
    strip.render(&image);
    return image;
}

bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

} // namespace

TEST(LoudnessStrip, SecondsOverTheLimitAreRedWhereTheViewShowsThem) {
    LoudnessStrip strip;
    strip.resize(400, 44);
    strip.setLimits(-23.0, -1.0);
    strip.setSeries(series(), Rate);
    const struct {
        const char* view;
        qint64 start;
        qint64 end;
        double redFrom; // in pixels
        double redTo;
    } rows[] = {
        {"whole", 0, 100 * Rate, 160.0, 180.0},
        {"zoomed on 30 to 50 s", 30 * Rate, 50 * Rate, 200.0, 300.0},
        {"scrolled past it", 60 * Rate, 100 * Rate, -1.0, -1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.view);
        strip.setView(row.start, row.end);
        const QImage image = render(strip);
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= row.redFrom + 1 && x < row.redTo - 1;
            const bool outside = x < row.redFrom - 1 || x >= row.redTo + 1;
            if (inside) {
                EXPECT_TRUE(isRed(image.pixel(x, 1))) << x;
            } else if (outside) {
                EXPECT_FALSE(isRed(image.pixel(x, 1))) << x;
            }
        }
    }
    EXPECT_EQ(strip.secondsOverLimit(), 5);
}

TEST(LoudnessStrip, TheTargetAndTheCurveStandAtTheirLevels) {
    LoudnessStrip strip;
    strip.resize(400, 61);
    strip.setLimits(-40.0, -1.0);
    strip.setSeries(series(), Rate);
    strip.setView(0, 100 * Rate);
    const QImage image = render(strip);
    // 61 pixels for 60 LU: a pixel a LU from the top.
    EXPECT_DOUBLE_EQ(strip.yOf(-23.0), 23.0);
    EXPECT_DOUBLE_EQ(strip.yOf(-75.0), 60.0);
    const auto lit = [&image](int x, int y, auto test) { return test(image.pixel(x, y)); };
    const auto yellow = [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) < 100; };
    const auto green = [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 80; };
    EXPECT_TRUE(lit(200, 23, yellow));
    EXPECT_FALSE(lit(200, 30, yellow));
    // The target line is dashed: somewhere along it, green.
    bool targetSeen = false;
    for (int x = 0; x < 40; ++x)
        targetSeen = targetSeen || lit(x, 40, green);
    EXPECT_TRUE(targetSeen);
    // The first two seconds have no value and draw nothing.
    EXPECT_FALSE(lit(2, 23, yellow));
}

TEST(LoudnessStrip, AssistiveTechnologyReadsTheFiguresAndWhatIsMarked) {
    LoudnessStrip strip;
    strip.clearSeries(QStringLiteral("nog niet gemeten"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Luidheid: nog niet gemeten"));

    strip.setLimits(-23.0, -1.0);
    strip.setSeries(series(), Rate);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("Luidheid: \u221223,0 LUFS, piek 0,0 dBTP"));
    EXPECT_EQ(accessible->text(QAccessible::Description),
              QStringLiteral("Kortetermijnluidheid (3 s) per seconde; de lijn is het doel van "
                             "\u221223,0 LUFS; 5 seconden boven de piekgrens van \u22121,0 dBTP, "
                             "rood gemarkeerd."));
}
