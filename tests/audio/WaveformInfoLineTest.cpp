// The information line under the waveform: the cursor or selection keeps its room, and the
// view's range stands whole beside it or not at all, so the two never run into each other.
#include "audio/editor/WaveformPainting.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

const QString Selection = QStringLiteral(
    "Selectie 00:00:02.253 (99380) - 00:00:06.948 (306423), lengte 00:00:04.695 (207043)");
const QString View = QStringLiteral("Zicht 00:00:00.000 (0) - 00:00:15.000 (661500)");

} // namespace

TEST(WaveformInfoLine, TheViewStandsWholeBesideTheSelectionOrIsLeftOut) {
    const QFontMetrics metrics{QFont()};
    const int selection = metrics.horizontalAdvance(Selection);
    const int both = selection + 16 + metrics.horizontalAdvance(View);
    const struct {
        const char* name;
        int width;
        bool viewShown;
    } cases[] = {
        {"room to spare", both + 100, true},
        {"just room for both", both, true},
        {"a pixel short", both - 1, false},
        {"room for the selection only", selection, false},
    };
    for (const auto& c : cases) {
        const audio::InfoTexts fitted = audio::fitInfoTexts(metrics, c.width, Selection, View);
        EXPECT_EQ(fitted.left, Selection) << c.name;
        EXPECT_EQ(fitted.right, c.viewShown ? View : QString()) << c.name;
    }
}

TEST(WaveformInfoLine, ASelectionLongerThanTheLineIsShortenedAtItsEnd) {
    const QFontMetrics metrics{QFont()};
    const int width = metrics.horizontalAdvance(Selection) / 2;
    const audio::InfoTexts fitted = audio::fitInfoTexts(metrics, width, Selection, View);
    EXPECT_TRUE(fitted.left.startsWith(QStringLiteral("Selectie 00:00:02"))) << fitted.left.toStdString();
    EXPECT_TRUE(fitted.left.endsWith(QChar(0x2026))) << fitted.left.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(fitted.left), width);
    EXPECT_TRUE(fitted.right.isEmpty());
}
