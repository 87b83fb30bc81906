// Marks on the calendar's days and on LED panels: the shape drawn, the tooltip and the
// accessible description, and that the panel's own text and click stay as they were.
#include "ui/LedPanel.h"
#include "ui/MarkedCalendarWidget.h"
#include "ui/MonthCalendar.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QImage>
#include <QSignalSpy>
#include <QTableView>
#include <QTextCharFormat>
#include <gtest/gtest.h>

namespace {

// Checks marks on two widgets, the LED panel and the month calendar, by what is drawn and by what
// is explained in words. For the words the tests compare the tooltip with the accessible
// description; for the drawing they count pixels of one colour or compare whole images. Each mark
// is set on a widget whose plain state is known, and three of the tests also check the state
// without marks as a reference. The helper here returns an empty string both for a missing
// interface and for an empty description.
QString description(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

// Both loops include their end, because bottom() and right() of a QRect are the last pixels inside
// it. The area must lie within the image. Only exact matches count, so blended pixels along a
// smooth edge are left out.
int pixelsOf(const QImage& image, const QRect& area, const QColor& color) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)) == color)
                ++count;
    return count;
}

} // namespace

TEST(LedPanelMark, TheExplanationFollowsTheTooltipAndTheCaptionStays) {
    LedPanel panel(nullptr, 8);
    panel.setCaption(QStringLiteral("8 - 9 uur"));
    panel.setToolTip(QStringLiteral("Klik op het gewenste uur"));
    EXPECT_EQ(description(&panel), QStringLiteral("Klik op het gewenste uur"));

    panel.setMark(MarkShape::HalfCircle, QStringLiteral("Gedeeltelijk: 42:10 van het uur "
                                                        "opgenomen\nBewaard tot 18-03-2026 09:00"));
    // The explanation goes on a new line after the panel's own tooltip. The joined text is kept
    // apart from toolTip(), which stays as set, so clearing the mark can bring back the original
    // description.
    EXPECT_EQ(panel.markedToolTip(),
              QStringLiteral("Klik op het gewenste uur\nGedeeltelijk: 42:10 van het uur "
                             "opgenomen\nBewaard tot 18-03-2026 09:00"));
    EXPECT_EQ(description(&panel), panel.markedToolTip());
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Klik op het gewenste uur"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("8 - 9 uur"));
    QSignalSpy clicks(&panel, &LedPanel::clicked);
    // The panel still reports its own index, 8, while it carries a mark.
    panel.click();
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 8);

    panel.clearMark();
    EXPECT_EQ(panel.mark(), MarkShape::None);
    EXPECT_EQ(description(&panel), QStringLiteral("Klik op het gewenste uur"));
}

TEST(LedPanelMark, EachShapeIsDrawnInTheCornerInTheTextColour) {
    LedPanel panel;
    panel.resize(90, 40);
    panel.setCaption(QStringLiteral("8 - 9 uur"));
    // The top right corner of the 90 by 40 panel: x from 76 to 89 and y from 0 to 15.
    const QRect corner(90 - 14, 0, 14, 16);
    const QColor yellow(255, 255, 0);
    QImage plain(panel.size(), QImage::Format_RGB32);
    panel.render(&plain);
    // The caption is in the same yellow, so it must stay out of this corner. Only then does the
    // yellow counted below come from the mark alone.
    EXPECT_EQ(pixelsOf(plain, corner, yellow), 0);
    QList<int> counts;
    for (const MarkShape shape : {MarkShape::FilledCircle, MarkShape::HalfCircle,
                                  MarkShape::HollowCircle, MarkShape::Bar, MarkShape::Cross}) {
        // The same panel is used for all shapes, so each mark has to replace the one before it;
        // the new image keeps old pixels out of the count.
        panel.setMark(shape, QStringLiteral("uitleg"));
        QImage marked(panel.size(), QImage::Format_RGB32);
        panel.render(&marked);
        const int count = pixelsOf(marked, corner, yellow);
        EXPECT_GT(count, 0) << int(shape);
        counts.append(count);
    }
    // Full, half and hollow circles differ in how much they fill.
    EXPECT_GT(counts[0], counts[1]);
    EXPECT_GT(counts[1], counts[2]);
}

TEST(MonthCalendarMark, TheDayExplainsItsMarkInTooltipAndDescription) {
    MonthCalendar calendar;
    calendar.setDate(QDate(2026, 3, 5));
    calendar.setDayMark(QDate(2026, 3, 4), MarkShape::FilledCircle,
                        QStringLiteral("Dag compleet: alle 24 uren opgenomen"));
    calendar.setDayMark(QDate(2026, 3, 5), MarkShape::HalfCircle,
                        QStringLiteral("Dag gedeeltelijk: 20 van de 24 uren volledig"));
    EXPECT_EQ(calendar.dayMark(QDate(2026, 3, 4)), MarkShape::FilledCircle);
    EXPECT_EQ(calendar.dayMark(QDate(2026, 3, 6)), MarkShape::None);
    EXPECT_EQ(calendar.calendar()->dateTextFormat(QDate(2026, 3, 4)).toolTip(),
              QStringLiteral("Dag compleet: alle 24 uren opgenomen"));

    auto* grid =
        calendar.calendar()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(grid, nullptr);
    // The grid shows it as the tooltip of that one day's cell.
    QStringList cells;
    const QAbstractItemModel* model = grid->model();
    // Goes through the whole grid instead of to one cell, so a tooltip that also landed on another
    // day would add a second entry. The grid can show days of the neighbouring months, where a 4
    // may occur again, and the mark must go by date and not by day number.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (model->data(cell, Qt::ToolTipRole).toString() ==
                QStringLiteral("Dag compleet: alle 24 uren opgenomen"))
                cells.append(model->data(cell, Qt::DisplayRole).toString());
        }
    EXPECT_EQ(cells, QStringList{QStringLiteral("4")});
    const QString partial = QStringLiteral("Dag gedeeltelijk: 20 van de 24 uren volledig");
    // The 5th is selected, so its mark is the one described, on the calendar as well as on the
    // grid inside it.
    EXPECT_EQ(description(&calendar), partial);
    EXPECT_EQ(description(grid), partial);
    // No mark changes here, only the selection: the description has to follow it, and becomes
    // empty on the unmarked 6th.
    calendar.setDate(QDate(2026, 3, 4));
    EXPECT_EQ(description(grid), QStringLiteral("Dag compleet: alle 24 uren opgenomen"));
    calendar.setDate(QDate(2026, 3, 6));
    EXPECT_EQ(description(grid), QString());

    calendar.clearDayMarks();
    EXPECT_EQ(calendar.dayMark(QDate(2026, 3, 4)), MarkShape::None);
    // The tooltip sits in Qt's own date format, so clearing has to reset that too and not only the
    // calendar's list of marks.
    EXPECT_EQ(calendar.calendar()->dateTextFormat(QDate(2026, 3, 4)).toolTip(), QString());
}

TEST(MonthCalendarMark, AMarkedDayIsDrawnDifferentlyFromAPlainOne) {
    MonthCalendar calendar;
    calendar.resize(320, 240);
    // The selected day is the 20th, so the mark on the 4th is not mixed with the selection's
    // highlight.
    calendar.setDate(QDate(2026, 3, 20));
    calendar.show();
    const QImage before = calendar.grab().toImage();
    calendar.setDayMark(QDate(2026, 3, 4), MarkShape::FilledCircle, QStringLiteral("compleet"));
    const QImage after = calendar.grab().toImage();
    EXPECT_NE(before, after);
    // Setting None must work as removal: the image has to equal the first one exactly, with no
    // trace of the mark left.
    calendar.setDayMark(QDate(2026, 3, 4), MarkShape::None, QString());
    EXPECT_EQ(calendar.grab().toImage(), before);
}
