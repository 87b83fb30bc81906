// What an opened recording says about the recorder's retention: the kept-until line, and the
// warning shortly before the end, once per opening, with a fixed clock.
#include "marks/RetentionNotice.h"

#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone Amsterdam("Europe/Amsterdam");
const QString Recording = QStringLiteral("/opnames/0403202608.mp3"); // 4 March, 08:00-09:00

QDateTime at(int day, int month, int hour, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Amsterdam);
}

} // namespace

TEST(RetentionNotice, SaysUntilWhenAndWarnsOnlyInTheLastTwoDays) {
    const struct {
        const char* what;
        QDateTime now;
        const char* warning; // empty: none
    } rows[] = {
        {"a week before the end", at(11, 3, 9), ""},
        {"just over two days before", at(16, 3, 8, 59), ""},
        {"two days before", at(16, 3, 9),
         "Deze opname wordt op 18-03-2026 09:00 verwijderd. Exporteer of brand haar nu."},
        {"an hour before", at(18, 3, 8),
         "Deze opname wordt op 18-03-2026 09:00 verwijderd. Exporteer of brand haar nu."},
        {"after the end", at(19, 3, 12),
         "De bewaartermijn van deze opname is op 18-03-2026 09:00 verlopen: zij kan elk moment "
         "verwijderd worden. Exporteer of brand haar nu."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FixedClock clock(row.now);
        RecordingMessageService messages;
        RetentionNotice notice(14, Amsterdam, clock, messages);
        EXPECT_EQ(notice.keptUntilLine(Recording), QStringLiteral("Bewaard tot 18-03-2026 09:00"));
        EXPECT_TRUE(messages.messages().isEmpty()) << "the line alone warns nobody";
        EXPECT_EQ(notice.opened(nullptr, Recording),
                  QStringLiteral("Bewaard tot 18-03-2026 09:00"));
        const QString warning = QString::fromUtf8(row.warning);
        if (warning.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty());
            continue;
        }
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().front().text, warning);
        EXPECT_EQ(messages.messages().front().title, QStringLiteral("Bewaartermijn"));
        EXPECT_EQ(messages.messages().front().icon, MessageIcon::Exclamation);
        // Each opening warns once more, never a single opening twice.
        notice.opened(nullptr, Recording);
        EXPECT_EQ(messages.messages().size(), 2);
    }
}

TEST(RetentionNotice, NothingWithoutRetentionOrForANameThatIsNoRecordedHour) {
    FixedClock clock(at(18, 3, 8));
    RecordingMessageService messages;
    RetentionNotice without(std::nullopt, Amsterdam, clock, messages);
    EXPECT_EQ(without.keptUntilLine(Recording), QString());
    EXPECT_EQ(without.opened(nullptr, Recording), QString());

    RetentionNotice with(14, Amsterdam, clock, messages);
    for (const char* path : {"/opnames/nieuws.mp3", "/opnames/3203202608.mp3", "/opnames/"})
        EXPECT_EQ(with.opened(nullptr, QString::fromUtf8(path)), QString()) << path;
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(RetentionNotice, TheHourComesFromTheFileNameAfterAnySeparator) {
    // The folder as typed in the settings, with a backslash before the name; a recording of
    // 31 March across the month end and the change to summer time (29 March).
    FixedClock clock(at(20, 3, 12));
    RecordingMessageService messages;
    RetentionNotice notice(3, Amsterdam, clock, messages);
    EXPECT_EQ(notice.keptUntilLine(QStringLiteral("/mnt/opnames\\2603202623b.ogg")),
              QStringLiteral("Bewaard tot 30-03-2026 00:00"));
    EXPECT_EQ(notice.keptUntilLine(QStringLiteral("/mnt/opnames/3103202601.wav")),
              QStringLiteral("Bewaard tot 03-04-2026 02:00"));
}
