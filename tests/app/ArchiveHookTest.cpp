// The main window hands its calendar and its hour panels to the archive marks, and tells of
// each recording it loads, showing the line on how long it is kept.
#include "app/MainWindowFixture.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"
#include "ui/PlayButton.h"

#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

TEST(frmMainArchiveHook, GetsTheCalendarAndTheHourPanelsInOrder) {
    MainWindowFixture fixture;
    MainWindowServices services = fixture.services();
    MonthCalendar* calendar = nullptr;
    QList<LedPanel*> panels;
    services.attachArchive = [&](MonthCalendar& shown, const QList<LedPanel*>& hours) {
        calendar = &shown;
        panels = hours;
    };
    const frmMain window(std::move(services));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->objectName(), QStringLiteral("monMaand"));
    ASSERT_EQ(panels.size(), 24);
    for (int hour = 0; hour < 24; ++hour) {
        EXPECT_EQ(panels.at(hour)->index(), hour);
        EXPECT_TRUE(window.isAncestorOf(panels.at(hour)));
    }
    EXPECT_EQ(panels.at(23)->caption(), QStringLiteral("23 - 0 uur"));
}

TEST(frmMainArchiveHook, EachLoadedRecordingIsToldAndItsKeptUntilLineShown) {
    MainWindowFixture fixture;
    fixture.recordingsNamed({QStringLiteral("0403202608a.wav"), QStringLiteral("0403202608b.wav")});
    MainWindowServices services = fixture.services();
    QStringList opened;
    QList<QWidget*> owners;
    QString line = QStringLiteral("Bewaard tot 18-03-2026 09:00");
    services.recordingOpened = [&](QWidget* owner, const QString& path) {
        owners.append(owner);
        opened.append(QFileInfo(path).fileName() + u' ' + fixture.editor.FormatDescription());
        return line;
    };
    frmMain window(std::move(services));
    window.Form_Load(nullptr);
    window.show();
    auto* kept = window.findChild<QLabel*>(QStringLiteral("lblBewaard"));
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isVisible());

    window.findChild<MonthCalendar*>(QStringLiteral("monMaand"))->setDate(QDate(2026, 3, 4));
    window.findChild<LedPanel*>(QStringLiteral("panUur8"))->click();
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(kept->text(), line);
    auto* player = window.findChild<PlayButton*>(QStringLiteral("butPlay"));
    line.clear();
    player->press(PlayButton::Next);
    EXPECT_FALSE(kept->isVisible()) << "a recording without a date shows no line";
    player->press(PlayButton::Previous);
    // Told after the recording is in the editor; an hour that finds nothing tells nothing.
    window.findChild<LedPanel*>(QStringLiteral("panUur9"))->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("0403202608a.wav format of 0403202608a.wav"),
                                   QStringLiteral("0403202608b.wav format of 0403202608b.wav"),
                                   QStringLiteral("0403202608a.wav format of 0403202608a.wav")}));
    EXPECT_EQ(owners, QList<QWidget*>(3, &window));
    EXPECT_TRUE(fixture.messages.messages().isEmpty());
}

TEST(frmMainArchiveHook, WithoutTheHookNoKeptUntilLine) {
    MainWindowFixture fixture;
    fixture.recordingsNamed({QStringLiteral("0403202608.wav")});
    auto window = fixture.open();
    window->show();
    window->findChild<MonthCalendar*>(QStringLiteral("monMaand"))->setDate(QDate(2026, 3, 4));
    window->findChild<LedPanel*>(QStringLiteral("panUur8"))->click();
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblFile"))->text(),
              fixture.recordings.filePath(QStringLiteral("0403202608.wav")));
    const auto* kept = window->findChild<QLabel*>(QStringLiteral("lblBewaard"));
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isVisible());
}
