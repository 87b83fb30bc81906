// The information line under the waveform: the cursor or selection keeps its room, and the
// view's range stands whole beside it in the longest form that fits or not at all, so the
// two never run into each other.
#include "audio/editor/WaveformPainting.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

const QString Selection = QStringLiteral(
    "Selectie 00:00:02.253 (99380) - 00:00:06.948 (306423), lengte 00:00:04.695 (207043)");
const QString View = QStringLiteral("Zicht 00:00:00.000 (0) - 00:00:15.000 (661500)");
const QString ShortView = QStringLiteral("Zicht 00:00:00.000 - 00:00:15.000");

} // namespace

TEST(WaveformInfoLine, TheViewStandsWholeBesideTheSelectionOrIsLeftOut) {
    const QFontMetrics metrics{QFont()};
    const int selection = metrics.horizontalAdvance(Selection);
    const int withView = selection + 16 + metrics.horizontalAdvance(View);
    const int withShortView = selection + 16 + metrics.horizontalAdvance(ShortView);
    const struct {
        const char* name;
        int width;
        QString shown;
    } cases[] = {
        {"room to spare", withView + 100, View},
        {"just room for the whole view", withView, View},
        {"a pixel short of the whole view", withView - 1, ShortView},
        {"just room for the short view", withShortView, ShortView},
        {"a pixel short of that too", withShortView - 1, QString()},
        {"room for the selection only", selection, QString()},
    };
    for (const auto& c : cases) {
        const audio::InfoTexts fitted =
            audio::fitInfoTexts(metrics, c.width, Selection, {View, ShortView});
        EXPECT_EQ(fitted.left, Selection) << c.name;
        EXPECT_EQ(fitted.right, c.shown) << c.name;
    }
}

TEST(WaveformInfoLine, ASelectionLongerThanTheLineIsShortenedAtItsEnd) {
    const QFontMetrics metrics{QFont()};
    const int width = metrics.horizontalAdvance(Selection) / 2;
    const audio::InfoTexts fitted =
        audio::fitInfoTexts(metrics, width, Selection, {View, ShortView});
    EXPECT_TRUE(fitted.left.startsWith(QStringLiteral("Selectie 00:00:02")))
        << fitted.left.toStdString();
    EXPECT_TRUE(fitted.left.endsWith(QChar(0x2026))) << fitted.left.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(fitted.left), width);
    EXPECT_TRUE(fitted.right.isEmpty());
}
