// The index on the main window's calendar and hour panels: a prepared day with every hour
// state, the month around it, the texts and accessible descriptions, and a problem said once.
#include "marks/ArchiveMarks.h"

#include "index/ArchiveIndex.h"
#include "index/IndexFixtures.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QTimeZone Amsterdam("Europe/Amsterdam");
const QDate Day(2026, 3, 4);

QString panelCaption(int hour) {
    // The end wraps at midnight: hour 23 becomes "23 - 0 uur".
    return QStringLiteral("%1 - %2 uur").arg(hour).arg((hour + 1) % 24);
}

QString description(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

// The list position equals the hour, which the tests rely on when they take panels.at(hour).
struct MainWindowParts {
    MonthCalendar calendar;
    QList<LedPanel*> panels;
    MainWindowParts() {
        for (int hour = 0; hour < 24; ++hour) {
            auto* panel = new LedPanel(&calendar, hour);
            panel->setCaption(panelCaption(hour));
            // Set before the marks are made: the accessible description is this text, with the
            // explanation on the lines after it when there is a mark.
            panel->setToolTip(QStringLiteral("Klik op het gewenste uur"));
            panels.append(panel);
        }
    }
};

// Lets short recordings stand for whole hours: from 1 minute an hour is whole. With silenceMinutes
// at 0, 50 seconds of silence is already enough for the bar, while a tone throughout is not
// silent.
ArchiveRules minuteRules() {
    ArchiveRules rules;
    rules.hours.wholeMinutes = 1;
    rules.hours.silenceMinutes = 0;
    rules.retentionDays = 14;
    rules.zone = Amsterdam;
    return rules;
}

} // namespace

TEST(ArchiveMarks, EachHourAndDayOfAPreparedMonthIsMarkedAndExplained) {
    IndexFixtures fixtures;
    const QString sine = QStringLiteral("0.5*sin(2*PI*441*t)");
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".mp3")), 61).isEmpty());
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 9, QStringLiteral(".mp3")), 30).isEmpty());
    ASSERT_FALSE(fixtures
                     .make(IndexFixtures::name(Day, 11, QStringLiteral(".wav")), 61,
                           QStringLiteral("if(between(t,0,50),0,%1)").arg(sine))
                     .isEmpty());
    ASSERT_FALSE(fixtures
                     .write(IndexFixtures::name(Day, 12, QStringLiteral(".mp3")),
                            QByteArray("Dit is geen geluid.\n").repeated(50))
                     .isEmpty());
    // 5 March: every hour whole.
    const QString whole = fixtures.make(QStringLiteral("whole.mp3"), 61);
    ASSERT_FALSE(whole.isEmpty());
    for (int hour = 0; hour < 24; ++hour)
        ASSERT_TRUE(QFile::copy(whole, fixtures.path(IndexFixtures::name(Day.addDays(1), hour,
                                                                         QStringLiteral(".mp3")))));
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();

    MainWindowParts window;
    window.calendar.setDate(Day);
    FixedClock clock(QDateTime(QDate(2026, 3, 6), QTime(10, 30), Amsterdam));
    RecordingMessageService messages;
    ArchiveMarks marks(window.calendar, window.panels, index, minuteRules(), clock, messages);

    // The hours with sound end with their loudness, as the index measured it.
    const struct {
        int hour;
        MarkShape shape;
        const char* explanation;
        bool loudness;
    } hours[] = {
        {8, MarkShape::FilledCircle,
         "Volledig: het hele uur is opgenomen\nLengte: 1:01\nBewaard tot 18-03-2026 09:00", true},
        {9, MarkShape::HalfCircle,
         "Gedeeltelijk: 0:30 van het uur opgenomen\nBewaard tot 18-03-2026 10:00", true},
        {10, MarkShape::HollowCircle, "Ontbreekt: er is geen opname van dit uur", false},
        {11, MarkShape::Bar,
         "Stil: 0 minuten onder -50 dB\nLengte: 1:01\nBewaard tot 18-03-2026 12:00", true},
        {12, MarkShape::Cross,
         "Beschadigd: de opname kan niet worden geopend\nBewaard tot 18-03-2026 13:00", false},
    };
    const QRegularExpression loudnessLine(
        QStringLiteral("^\nLuidheid: \u2212\\d+,\\d LUFS, piek \u2212?\\d+,\\d dBTP$"));
    for (const auto& row : hours) {
        SCOPED_TRACE(row.hour);
        LedPanel* panel = window.panels.at(row.hour);
        EXPECT_EQ(panel->mark(), row.shape);
        const QString explanation = QString::fromUtf8(row.explanation);
        const QString shown = panel->markExplanation();
        EXPECT_TRUE(shown.startsWith(explanation)) << shown.toStdString();
        EXPECT_EQ(loudnessLine.match(shown.mid(explanation.size())).hasMatch(), row.loudness)
            << shown.toStdString();
        EXPECT_EQ(description(panel), QStringLiteral("Klik op het gewenste uur\n") + shown);
        EXPECT_EQ(panel->caption(), panelCaption(row.hour));
    }
    EXPECT_EQ(marks.hourLine(Day, 9), QStringLiteral("Gedeeltelijk: 0:30 van het uur opgenomen; "
                                                     "bewaard tot 18-03-2026 10:00"));

    const struct {
        QDate date;
        MarkShape shape;
        const char* explanation;
    } days[] = {
        {QDate(2026, 3, 3), MarkShape::HollowCircle, "Dag leeg: geen opnames"},
        {Day, MarkShape::HalfCircle, "Dag gedeeltelijk: 2 van de 24 uren volledig"},
        {QDate(2026, 3, 5), MarkShape::FilledCircle, "Dag compleet: alle 24 uren opgenomen"},
        {QDate(2026, 3, 6), MarkShape::HollowCircle, "Dag leeg: geen opnames"},
        {QDate(2026, 3, 7), MarkShape::None, ""}, // not begun yet
    };
    for (const auto& row : days) {
        SCOPED_TRACE(row.date.toString().toStdString());
        EXPECT_EQ(window.calendar.dayMark(row.date), row.shape);
        EXPECT_EQ(window.calendar.dayExplanation(row.date), QString::fromUtf8(row.explanation));
    }
    EXPECT_EQ(description(&window.calendar),
              QStringLiteral("Dag gedeeltelijk: 2 van de 24 uren volledig"));

    // Another day shows its own hours; a change of a file takes its mark away until read.
    window.calendar.setDate(QDate(2026, 3, 5));
    EXPECT_EQ(window.panels.at(9)->mark(), MarkShape::FilledCircle);
    ASSERT_TRUE(IndexFixtures::touch(
        fixtures.path(IndexFixtures::name(QDate(2026, 3, 5), 9, QStringLiteral(".mp3"))), -90));
    marks.refresh();
    EXPECT_EQ(window.panels.at(9)->mark(), MarkShape::None);
    EXPECT_EQ(description(window.panels.at(9)),
              QStringLiteral("Klik op het gewenste uur\nOnbekend: een bestand van dit uur is "
                             "veranderd en wordt opnieuw gelezen"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(ArchiveMarks, WithoutRetentionNoDateAndAProblemIsSaidOnce) {
    IndexFixtures fixtures;
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".mp3")), 61).isEmpty());
    // A file in the place of the cache folder forces the problem that must be said once.
    QFile blocker(fixtures.cache());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    MainWindowParts window;
    window.calendar.setDate(Day);
    FixedClock clock(QDateTime(QDate(2026, 3, 6), QTime(10, 30), Amsterdam));
    RecordingMessageService messages;
    ArchiveRules rules = minuteRules();
    rules.retentionDays.reset();
    ArchiveMarks marks(window.calendar, window.panels, index, rules, clock, messages);
    EXPECT_EQ(window.panels.at(8)->mark(), MarkShape::None); // nothing read yet
    // Both updates run without a usable cache; the second must not bring a second message.
    index.updateNow();
    index.updateNow();
    // The marks follow the index's news after a short pause that gathers many into one.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.panels.at(8)->mark() != MarkShape::None; }, 10000));
    // Without retention the text ends after the length, with no date line.
    EXPECT_EQ(window.panels.at(8)->markExplanation(),
              QStringLiteral("Volledig: het hele uur is opgenomen\nLengte: 1:01"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().title, QStringLiteral("Archiefindex"));
    EXPECT_TRUE(messages.texts().front().contains(QStringLiteral("kan niet worden gemaakt")));
}

// What users marked goes after an hour's and a day's explanation, and follows a refresh.
TEST(ArchiveMarks, TheCountOfMarksGoesAfterTheExplanations) {
    IndexFixtures fixtures;
    ASSERT_FALSE(fixtures.make(IndexFixtures::name(Day, 8, QStringLiteral(".mp3")), 61).isEmpty());
    ArchiveIndex index(fixtures.folder(), fixtures.cache(), IndexFixtures::options());
    index.updateNow();
    MainWindowParts window;
    window.calendar.setDate(Day);
    FixedClock clock(QDateTime(QDate(2026, 3, 6), QTime(10, 30), Amsterdam));
    RecordingMessageService messages;
    ArchiveMarks marks(window.calendar, window.panels, index, minuteRules(), clock, messages);
    int marked = 2;
    marks.setMoreText([&marked](const QDate& date, int hour) {
        if (date != Day || (hour != 8 && hour != 10 && hour != -1))
            return QString();
        return QStringLiteral("%1 markeringen").arg(hour == -1 ? marked + 1 : marked);
    });
    // The hour's loudness stands between its explanation and the count.
    const QString hour8 = window.panels.at(8)->markExplanation();
    const QString explanation = QStringLiteral(
        "Volledig: het hele uur is opgenomen\nLengte: 1:01\nBewaard tot 18-03-2026 09:00");
    const QString count = QStringLiteral("\n2 markeringen");
    ASSERT_TRUE(hour8.startsWith(explanation) && hour8.endsWith(count)) << hour8.toStdString();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^\nLuidheid: \u2212\\d+,\\d LUFS, piek \u2212?\\d+,\\d dBTP$"))
            .match(hour8.mid(explanation.size(), hour8.size() - explanation.size() - count.size()))
            .hasMatch())
        << hour8.toStdString();
    EXPECT_EQ(window.panels.at(10)->markExplanation(),
              QStringLiteral("Ontbreekt: er is geen opname van dit uur\n2 markeringen"));
    EXPECT_EQ(window.panels.at(9)->markExplanation(),
              QStringLiteral("Ontbreekt: er is geen opname van dit uur"));
    EXPECT_EQ(window.calendar.dayExplanation(Day),
              QStringLiteral("Dag gedeeltelijk: 1 van de 24 uren volledig\n3 markeringen"));
    marked = 5;
    marks.refresh();
    EXPECT_TRUE(window.panels.at(8)->markExplanation().endsWith(QStringLiteral("\n5 markeringen")));
    EXPECT_EQ(description(window.panels.at(8)).section(u'\n', -1), QStringLiteral("5 markeringen"));
}
