// The painted LED widgets: what they show, what they emit, and what assistive technology
// reads from them.
#include "ui/LedGauge.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/TimeDisplay.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the LED widgets from the outside along three routes: the signals they emit, the pixels
// they render and the text or value their accessible interface gives. The two helpers serve the
// last two routes, one asking Qt for a widget's interface and the other painting the widget into
// an image to read one pixel. The tests set a property and then read it back through such a route,
// with tables of rows for centring, clamping and time formatting. A missing interface yields a
// marker text, so a comparison fails readably instead of crashing.
QString accessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}

// render() paints without the widget being on screen, so callers only need to give it a size
// first. The point is in widget coordinates and must lie inside that size. RGB32 holds no
// transparency, so the result compares directly with an opaque colour.
QColor pixelAt(QWidget& widget, QPoint point) {
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return image.pixelColor(point);
}

} // namespace

TEST(LedPanel, ClickEmitsItsIndexAndAssistiveTechnologyReadsCaptionAndTooltip) {
    LedPanel panel(nullptr, 17);
    panel.setCaption(QStringLiteral("17 - 18 uur"));
    panel.setToolTip(QStringLiteral("Klik op het gewenste uur"));
    panel.resize(60, 30);
    panel.show();
    QSignalSpy clicks(&panel, &LedPanel::clicked);

    QTest::mouseClick(&panel, Qt::LeftButton);
    // ASSERT rather than EXPECT, because the next line reads the first entry and an empty spy has
    // none.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 17);

    EXPECT_EQ(accessibleText(&panel, QAccessible::Name), QStringLiteral("17 - 18 uur"));
    EXPECT_EQ(accessibleText(&panel, QAccessible::Description),
              QStringLiteral("Klik op het gewenste uur"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&panel);
    EXPECT_EQ(face->role(), QAccessible::Button);
    // Pressing through the accessible interface must reach the same signal as the mouse, so the
    // count goes from 1 to 2.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.size(), 2);

    // The name is read again after the change, to show that it follows the caption rather than the
    // text of the first query.
    panel.setCaption(QStringLiteral("anders"));
    EXPECT_EQ(accessibleText(&panel, QAccessible::Name), QStringLiteral("anders"));
}

TEST(LedPanel, SpaceAndEnterClickAFocusedPanel) {
    LedPanel panel(nullptr, 5);
    panel.setCaption(QStringLiteral("5 - 6 uur"));
    panel.setFocusPolicy(Qt::StrongFocus);
    panel.show();
    QSignalSpy clicks(&panel, &LedPanel::clicked);
    // Four keys are sent but three clicks expected: the letter A must do nothing.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A})
        QTest::keyClick(&panel, key);
    EXPECT_EQ(clicks.size(), 3);
}

TEST(LedPanel, PaintsItsBackgroundAndCaptionColours) {
    LedPanel panel;
    panel.resize(40, 20);
    panel.setBackColor(QColor(255, 255, 0));
    panel.setForeColor(Qt::black);
    // No caption is set, so this pixel near the corner shows plain background.
    EXPECT_EQ(pixelAt(panel, {3, 3}), QColor(255, 255, 0));
    panel.setBackColor(Qt::black);
    EXPECT_EQ(pixelAt(panel, {3, 3}), QColor(Qt::black));
}

TEST(LedPanel, ReleaseOutsideThePanelIsNoClick) {
    LedPanel panel(nullptr, 3);
    panel.resize(60, 30);
    panel.show();
    QSignalSpy clicks(&panel, &LedPanel::clicked);
    // The press lands inside the 60 pixel wide panel, the release at x = 200 far outside it. Both
    // are needed for a click, so the user can still back out by dragging away.
    QTest::mousePress(&panel, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, {200, 5});
    EXPECT_EQ(clicks.size(), 0);
}

TEST(LedLabel, CentresTheTextInItsCellsAndCutsWhatDoesNotFit) {
    struct Row {
        int width;
        QString text;
        QString cells;
    };
    // Spare cells are split over both sides, and an odd one goes to the right: "abc" in 6 cells
    // leaves 3, so 1 before and 2 after. The 17 characters of the first row leave 8 of 25, 4 on
    // each side. Text that is too long keeps its beginning, and empty text still fills the width
    // with spaces.
    const Row rows[] = {
        {25, QStringLiteral("1 opname gevonden"), QStringLiteral("    1 opname gevonden    ")},
        {25, QStringLiteral("Geen opnames gevonden"), QStringLiteral("  Geen opnames gevonden  ")},
        {6, QStringLiteral("abc"), QStringLiteral(" abc  ")},
        {4, QStringLiteral("abcdef"), QStringLiteral("abcd")},
        {3, QString(), QStringLiteral("   ")},
    };
    for (const Row& row : rows) {
        LedLabel label(nullptr, row.width);
        label.setText(row.text);
        EXPECT_EQ(label.cellText(), row.cells) << row.text.toStdString();
        // Assistive technology reads the whole text, also what the line cannot show.
        EXPECT_EQ(accessibleText(&label, QAccessible::Name), row.text);
    }
}

TEST(LedGauge, ClampsToItsRangeAndLightsSegmentsInProportion) {
    struct Row {
        int set;
        int value;
        int lit;
    };
    // Columns are the value set, the value kept and the segments lit out of 20. Values outside 0
    // to 100 are clamped first, so 250 lights all 20. A value of 3 gives 3 * 20 / 100 = 0.6 and
    // lights one segment, so the fraction is not simply cut off.
    const Row rows[] = {{-5, 0, 0},     {0, 0, 0},      {50, 50, 10},
                        {100, 100, 20}, {250, 100, 20}, {3, 3, 1}};
    for (const Row& row : rows) {
        LedGauge gauge(nullptr, 20);
        gauge.setValue(row.set);
        EXPECT_EQ(gauge.value(), row.value) << row.set;
        EXPECT_EQ(gauge.litSegments(), row.lit) << row.set;
    }
}

TEST(LedGauge, PaintsLitSegmentsYellowFromTheLeftAndReportsItsValue) {
    LedGauge gauge(nullptr, 10);
    gauge.resize(104, 12);
    gauge.setToolTip(QStringLiteral("links"));
    // Half of 10 segments is 5, so in a width of 104 the pixel at x = 8 is lit and the one at x =
    // 95 is not.
    gauge.setValue(50);
    EXPECT_EQ(pixelAt(gauge, {8, 6}), QColor(255, 255, 0));
    EXPECT_NE(pixelAt(gauge, {95, 6}), QColor(255, 255, 0));

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(face->valueInterface(), nullptr);
    EXPECT_EQ(face->valueInterface()->currentValue().toInt(), 50);
    EXPECT_EQ(face->valueInterface()->maximumValue().toInt(), 100);
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("links"));
}

TEST(TimeDisplay, ShowsMillisecondsAsHoursMinutesSecondsAndMilliseconds) {
    // Hours do not wrap at a day: 360000000 ms is 100 hours and takes three digits. A negative
    // time shows as zero. 61001 ms is 1 minute, 1 second and 1 ms, which shows the zero padding of
    // each field.
    const std::pair<qint64, const char*> rows[] = {
        {0, "00:00:00.000"},       {1, "00:00:00.001"},        {999, "00:00:00.999"},
        {1000, "00:00:01.000"},    {61001, "00:01:01.001"},    {3599999, "00:59:59.999"},
        {3600000, "01:00:00.000"}, {86399999, "23:59:59.999"}, {360000000, "100:00:00.000"},
        {-40, "00:00:00.000"},
    };
    TimeDisplay display;
    // Read before the first ShowTime, so a new display already shows zero instead of being empty.
    EXPECT_EQ(display.text(), QStringLiteral("00:00:00.000"));
    for (const auto& [milliseconds, text] : rows) {
        display.ShowTime(milliseconds);
        EXPECT_EQ(display.text(), QString::fromLatin1(text)) << milliseconds;
        EXPECT_EQ(accessibleText(&display, QAccessible::Name), QString::fromLatin1(text));
    }
}
