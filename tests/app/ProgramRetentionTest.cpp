// The program with the recorder's retention in its settings file: the loaded recording's
// kept-until line, and the warning when it is opened shortly before it goes.
#include "app/Program.h"
#include "app/frmMain.h"
#include "support/AudioFixtures.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Starts a whole Program on one recording, that of 4 March 2026 at eight, with a retention period
// and a moment chosen by the test. start comes first, since it writes the settings and sets the
// clock before it builds the Program; lookUp and keptLine then work on the window it returns. A
// reference to that window should not be kept past a restart.
struct ProgramRetention : testing::Test {
    ProgramRetention() {
        EXPECT_TRUE(fixtures::makeTone(recordings.filePath(QStringLiteral("0403202608.wav"))));
    }
    ~ProgramRetention() override {
        program.reset();
        QApplication::closeAllWindows();
        // No event loop runs here, so objects waiting for deferred deletion are deleted only by
        // this call, while the doubles still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frmMain& start(const QByteArray& archiveSection, const QDateTime& now) {
        EXPECT_TRUE(
            fixtures::writeBytes(settingsFile, "[Files]\nRecPath=" + recordings.path().toUtf8() +
                                                   "\n" + archiveSection));
        clock.set(now);
        program =
            std::make_unique<Program>(ProgramServices{messages, dialogs, clock, settingsFile});
        frmMain& window = program->mainWindow();
        window.Form_Load(nullptr);
        // A label counts as visible only when its window is shown, so the visibility checks need
        // this.
        window.show();
        return window;
    }
    static void lookUp(frmMain& window) {
        // The date goes first, because the panel supplies only the hour.
        window.findChild<MonthCalendar*>(QStringLiteral("monMaand"))->setDate(QDate(2026, 3, 4));
        window.findChild<LedPanel*>(QStringLiteral("panUur8"))->click();
    }
    static QLabel* keptLine(frmMain& window) {
        return window.findChild<QLabel*>(QStringLiteral("lblBewaard"));
    }

    QTemporaryDir programFolder;
    QTemporaryDir recordings;
    QString settingsFile = programFolder.filePath(QStringLiteral("zendarc.ini"));
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    FixedClock clock{QDateTime()};
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(ProgramRetention, OpeningARecordingNearItsEndWarnsOnceAndShowsTheDate) {
    // The recording's hour ends at 09:00 on 4 March; 14 days later is 18 March 09:00, 23 hours
    // after this moment.
    frmMain& window =
        start("\n[Archive]\nRetentionDays=14\n", QDateTime(QDate(2026, 3, 17), QTime(10, 0)));
    lookUp(window);
    ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.messages().front().title, QStringLiteral("Bewaartermijn"));
    EXPECT_EQ(messages.texts().front(),
              QStringLiteral("Deze opname wordt op 18-03-2026 09:00 verwijderd. Exporteer of "
                             "brand haar nu."));
    const QLabel* kept = keptLine(window);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(kept->text(), QStringLiteral("Bewaard tot 18-03-2026 09:00"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblFile"))->text(),
              recordings.filePath(QStringLiteral("0403202608.wav")));
}

TEST_F(ProgramRetention, FarFromTheEndOnlyTheDateAndWithoutRetentionNothing) {
    // 42 days from 4 March is 15 April, still 29 days ahead, so no warning is due.
    frmMain& window =
        start("\n[Archive]\nRetentionDays=42\n", QDateTime(QDate(2026, 3, 17), QTime(10, 0)));
    lookUp(window);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'|').toStdString();
    ASSERT_NE(keptLine(window), nullptr);
    EXPECT_EQ(keptLine(window)->text(), QStringLiteral("Bewaard tot 15-04-2026 09:00"));

    // Ends the first Program before start builds the next; the assignment there would otherwise
    // let the two overlap.
    program.reset();
    // With 14 days the recording would have one hour left now, so the silence shows that no such
    // period is assumed.
    frmMain& without = start({}, QDateTime(QDate(2026, 3, 18), QTime(8, 0)));
    lookUp(without);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'|').toStdString();
    ASSERT_NE(keptLine(without), nullptr);
    EXPECT_FALSE(keptLine(without)->isVisible());
}

// A value of [Archive] that is not usable is said once, as the window starts, and the
// others still count.
TEST_F(ProgramRetention, AnIgnoredArchiveSettingIsSaidOnceAtTheStart) {
    frmMain& window = start("\n[Archive]\nRetentionDays=14\nSilenceLevel=stil\n",
                            QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    ASSERT_EQ(messages.messages().size(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.messages().front().title, QStringLiteral("Instellingen"));
    EXPECT_EQ(messages.texts().front(),
              QStringLiteral("De waarde \"stil\" van SilenceLevel onder [Archive] is genegeerd: "
                             "het is geen geheel getal. Stilte is onder -50 dB."));
    lookUp(window);
    lookUp(window);
    EXPECT_EQ(messages.messages().size(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(keptLine(window)->text(), QStringLiteral("Bewaard tot 18-03-2026 09:00"));
}
