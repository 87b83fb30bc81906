// Choosing a date and an hour: hour texts and panel colours, the order of MaakNaam's steps,
// the current-hour refusal, and what 0, 1, 3 and broken recordings do with the real editor.
#include "archive/LookupFixture.h"
#include "archive/RecordingAudioEditor.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "files/FileNames.h"
#include "support/QtPrinters.h"
#include "support/UnprivilegedRun.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Drives the lookup through the fixture's calendar and hour panels and checks what reaches the
// labels, the play button, the shared state and the editor. One group of tests uses a recording
// double whose call list shows which steps ran and in which order; the other uses the real ffmpeg
// editor on generated tones and damaged files. A search needs both a date and an hour, so choose
// sets the calendar first and then clicks a panel. Today is the date of the fixture's clock, which
// stands at 14:30, so hour 14 of Today is the hour still running.
const QDate Today(2026, 3, 5);
const QDate Yesterday(2026, 3, 4);
const QColor Yellow(255, 255, 0);
const QColor Black(0, 0, 0);

// The editor is declared before the fixture because the fixture's constructor takes a reference to
// it. Members are destroyed in reverse order, so the editor also outlives the lookup that uses it.
struct LookupOrder : testing::Test {
    RecordingAudioEditor editor;
    LookupFixture ui{editor};
};

// The same member order applies here: the fixture refers to the editor and must go first.
struct LookupWithRealEditor : testing::Test {
    FfmpegAudioEditor editor;
    LookupFixture ui{editor};
};

} // namespace

TEST_F(LookupOrder, HourPanelsGiveTwoDigitHourTextsAndOnlyTheChosenPanelIsHighlighted) {
    const std::pair<int, const char*> rows[] = {{0, "00"}, {9, "09"}, {10, "10"}, {23, "23"}};
    ui.calendar.setDate(Yesterday);
    for (const auto& [hour, text] : rows) {
        ui.panels[hour]->click();
        EXPECT_EQ(ui.lookup->SelectedHourText(), QString::fromLatin1(text));
        // The pattern is day, month, four-digit year and hour: 4 March 2026 with hour 9 gives
        // 0403202609*.*.
        EXPECT_EQ(ui.lookup->SearchPattern(),
                  QStringLiteral("04032026") + QString::fromLatin1(text) + QStringLiteral("*.*"));
        // All panels are checked after each click, so a highlight left behind on the panel chosen
        // before would show up here. The chosen panel has the two colours swapped.
        for (int panel = 0; panel < BroadcastLookup::HourCount; ++panel) {
            EXPECT_EQ(ui.panels[panel]->backColor(), panel == hour ? Yellow : Black) << panel;
            EXPECT_EQ(ui.panels[panel]->foreColor(), panel == hour ? Black : Yellow) << panel;
        }
    }
}

TEST_F(LookupOrder, ADateBeforeAnyHourIsStoredButSearchesNothing) {
    ui.calendar.setDate(Yesterday);
    EXPECT_EQ(ui.lookup->SelectedDateText(), QStringLiteral("04-03-2026"));
    // Not even Stop is called, so changing the date before an hour is chosen does not interrupt
    // the editor.
    EXPECT_TRUE(editor.calls().isEmpty());
    EXPECT_EQ(ui.ledInfo.text(), QString());
    // This is the pattern a new FileList starts with, which shows that the lookup has not given it
    // one of its own.
    EXPECT_EQ(ui.files.pattern(), QStringLiteral("*.*"));
}

TEST_F(LookupOrder, StopsThenShowsThePathThenLoadsThenShowsTheFormat) {
    // The files are written out of order, so loading a.wav shows that the list is sorted by name
    // and does not follow the order of creation.
    for (const char* suffix : {"c.wav", "a.wav", "b.wav"})
        ASSERT_TRUE(
            fixtures::writeBytes(ui.recording(Yesterday, 8, QString::fromLatin1(suffix)), "x"));
    // A marker text: if the lookup changed the format line before loading, the callback below
    // would no longer see it.
    ui.lblFormat.setText(QStringLiteral("earlier"));
    QString fileShownAtLoad, formatShownAtLoad;
    // The callback runs while the editor is loading and notes what both labels show at that
    // moment. The path must already be the new one, while the format is still that of the earlier
    // file.
    editor.onLoad([&](const QString&) {
        fileShownAtLoad = ui.lblFile.text();
        formatShownAtLoad = ui.lblFormat.text();
    });

    ui.choose(Yesterday, 8);
    const QString first = ui.path(QStringLiteral("0403202608a.wav"));
    EXPECT_EQ(editor.calls(),
              (QStringList{QStringLiteral("Stop"), QStringLiteral("LoadFile ") + first}));
    EXPECT_EQ(fileShownAtLoad, first);
    EXPECT_EQ(formatShownAtLoad, QStringLiteral("earlier"));
    EXPECT_EQ(ui.lblFormat.text(), QStringLiteral("format of 0403202608a.wav"));
    EXPECT_EQ(ui.state.CurrentRecordingPath, first);
    EXPECT_EQ(ui.files.currentIndex(), 0);
    EXPECT_EQ(ui.lookup->FoundCount(), 3);
}

TEST_F(LookupOrder, TheFormatLineFollowsTheFinalDescriptionOnceTheFileIsRead) {
    ASSERT_TRUE(fixtures::writeBytes(ui.recording(Yesterday, 8, QStringLiteral("a.mp3")), "x"));
    ui.choose(Yesterday, 8);
    ASSERT_EQ(ui.lblFormat.text(), QStringLiteral("format of 0403202608a.mp3"));

    // Stands for the editor completing its reading after LoadFile has returned. The description
    // may change then, so the label has to follow it without a new search.
    editor.finishReading(QStringLiteral("MP3, duur 00:59:58.120"));
    EXPECT_EQ(ui.lblFormat.text(), QStringLiteral("MP3, duur 00:59:58.120"));
}

TEST_F(LookupOrder, CurrentHourOfTodayIsRefusedAndNothingElseChanges) {
    // Three recordings exist, so a refusal of hour 14 cannot be mistaken for an hour that has no
    // file.
    ASSERT_TRUE(fixtures::writeBytes(ui.recording(Today, 13, QStringLiteral(".wav")), "x"));
    ASSERT_TRUE(fixtures::writeBytes(ui.recording(Today, 14, QStringLiteral(".wav")), "x"));
    ASSERT_TRUE(fixtures::writeBytes(ui.recording(Yesterday, 14, QStringLiteral(".wav")), "x"));
    // The hour before the current one is searched normally.
    ui.choose(Today, 13);
    ASSERT_EQ(ui.ledInfo.text(), QStringLiteral("1 opname gevonden"));
    const QString loaded = ui.lblFile.text();
    // Clears the calls made for hour 13, so that the empty list checked further on speaks of the
    // refused click alone.
    editor.clearCalls();

    ui.panels[14]->click();
    ASSERT_EQ(ui.messages.messages().size(), 1);
    EXPECT_EQ(ui.messages.messages()[0].text, QStringLiteral("Huidig uur kan niet getoond worden"));
    EXPECT_EQ(ui.messages.messages()[0].title, QString());
    EXPECT_EQ(ui.messages.messages()[0].icon, MessageIcon::None);
    // The refusal stops the search, not the choice: the highlight and the hour text move to 14,
    // while the count line and the loaded file still belong to hour 13.
    EXPECT_EQ(ui.panels[14]->backColor(), Yellow);
    EXPECT_EQ(ui.panels[13]->backColor(), Black);
    EXPECT_EQ(ui.lookup->SelectedHourText(), QStringLiteral("14"));
    EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("1 opname gevonden"));
    EXPECT_EQ(ui.lblFile.text(), loaded);
    EXPECT_TRUE(editor.calls().isEmpty());

    // The current hour of another date is searched normally, as is today once the clock moves on.
    ui.calendar.setDate(Yesterday);
    EXPECT_EQ(ui.lblFile.text(), ui.path(QStringLiteral("0403202614.wav")));
    // At 15:00 hour 14 is over, so the same date and hour that were refused before now load their
    // file.
    ui.clock.set(QDateTime(Today, QTime(15, 0)));
    ui.calendar.setDate(Today);
    EXPECT_EQ(ui.lblFile.text(), ui.path(QStringLiteral("0503202614.wav")));
    // Still the one message from the refused click; neither of the two later searches added
    // another.
    EXPECT_EQ(ui.messages.messages().size(), 1);
}

TEST_F(LookupOrder, ATrailingSeparatorGivesTwoBeforeTheFileName) {
    ASSERT_TRUE(fixtures::writeBytes(ui.recording(Yesterday, 8, QStringLiteral(".wav")), "x"));
    // The folder is kept in two places: the list reads from its own path, while the shown path
    // follows the one in the state. Both are changed together, as a search in one and a load from
    // the other would not match.
    ui.state.RecordingsFolder = ui.recordings.path() + u'/';
    ui.files.setPath(ui.state.RecordingsFolder);
    ui.choose(Yesterday, 8);
    EXPECT_EQ(ui.lblFile.text(), ui.recordings.path() + QStringLiteral("//0403202608.wav"));
    EXPECT_EQ(editor.calls().last(), QStringLiteral("LoadFile ") + ui.lblFile.text());
}

// The path that the lookup loads names the file itself, also when its name is not UTF-8.
TEST_F(LookupOrder, ARecordingWhoseNameIsNotUtf8IsLoadedByItsOwnBytes) {
    // The bytes C9, E9 and FF do not form valid UTF-8 here. The file is made with fopen because
    // that takes the bytes as they are.
    const std::string name = "0403202608 \xC9\xE9n\xFF.mp3";
    const std::string path = FileNames::toLocal(ui.recordings.path()) + '/' + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    ui.choose(Yesterday, 8);
    EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("1 opname gevonden"));
    // The path passes through a QString and back, and must return the same bytes; a replacement
    // character anywhere would name a file that does not exist.
    EXPECT_EQ(FileNames::toLocal(ui.state.CurrentRecordingPath), path);
    EXPECT_EQ(editor.calls().last(), QStringLiteral("LoadFile ") + ui.state.CurrentRecordingPath);
    struct stat info {};
    EXPECT_EQ(::stat(FileNames::toLocal(ui.state.CurrentRecordingPath).c_str(), &info), 0);
    // QTemporaryDir cannot name this file to remove it.
    std::remove(path.c_str());
}

// A folder that is gone or may not be read is not an hour without recordings; as before,
// nothing else changes.
TEST_F(LookupOrder, AFolderThatCannotBeSearchedIsNamedOnTheLedLine) {
    // Root is not held back by the read permission removed below, so the rest of the test means
    // something only for an ordinary user. When the helper returns true there is nothing left to
    // do in this process.
    if (ranAsUnprivilegedUser())
        return;
    ASSERT_TRUE(fixtures::writeBytes(ui.recording(Yesterday, 8, QStringLiteral(".wav")), "x"));
    ui.choose(Yesterday, 8);
    const QString loaded = ui.state.CurrentRecordingPath;
    editor.clearCalls();

    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Only the right to list is taken away. The folder still exists and can be entered, which sets
    // this case apart from the missing folder below.
    ASSERT_TRUE(QFile::setPermissions(ui.recordings.path(), all & ~QFile::ReadOwner));
    ui.panels[9]->click();
    // Given back before the checks, so that a failing check cannot leave a folder that
    // QTemporaryDir is unable to empty.
    QFile::setPermissions(ui.recordings.path(), all);
    EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("Opnamemap niet leesbaar"));
    EXPECT_EQ(ui.lookup->FoundCount(), 0);

    // Only the list is pointed at the missing folder. The recording loaded earlier stays in the
    // state and on the label, since a failed search replaces nothing.
    ui.files.setPath(ui.recordings.filePath(QStringLiteral("weg")));
    ui.panels[8]->click();
    EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("Opnamemap bestaat niet"));
    EXPECT_TRUE(editor.calls().isEmpty());
    EXPECT_EQ(ui.state.CurrentRecordingPath, loaded);
    EXPECT_EQ(ui.lblFile.text(), loaded);
}

// The singular is used for 1 alone; 0 has a text without a number, and large counts are written
// without a thousands separator.
TEST(BroadcastLookup, CountTexts) {
    const std::pair<int, const char*> rows[] = {{0, "Geen opnames gevonden"},
                                                {1, "1 opname gevonden"},
                                                {2, "2 opnames gevonden"},
                                                {12, "12 opnames gevonden"},
                                                {40000, "40000 opnames gevonden"}};
    for (const auto& [count, text] : rows)
        EXPECT_EQ(BroadcastLookup::CountText(count), QString::fromLatin1(text));
}

TEST_F(LookupWithRealEditor, OneRecordingIsLoadedWithItsFormatAndOnlyPlayAvailable) {
    const QString file = ui.recording(Yesterday, 8, QStringLiteral(".wav"));
    ASSERT_TRUE(fixtures::makeTone(file));
    // Both buttons are switched on beforehand, so finding them off below shows that the load sets
    // them and does not just leave them as they were.
    ui.butPlay.setNextEnabled(true);
    ui.butPlay.setPreviousEnabled(true);
    ui.choose(Yesterday, 8);
    EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("1 opname gevonden"));
    EXPECT_EQ(ui.lblFile.text(), file);
    EXPECT_EQ(ui.lblFormat.text(), editor.FormatDescription());
    // 44100 is the sample rate makeTone asks for, so the number must come from the file that was
    // read.
    EXPECT_TRUE(ui.lblFormat.text().contains(QStringLiteral("44100 Hz")))
        << ui.lblFormat.text().toStdString();
    EXPECT_TRUE(ui.butPlay.PlayEnabled());
    EXPECT_FALSE(ui.butPlay.NextEnabled());
    EXPECT_FALSE(ui.butPlay.PreviousEnabled());
}

TEST_F(LookupWithRealEditor, ThreeRecordingsLoadTheFirstByNameWithNextAvailable) {
    // The order by extension or by creation would put another file first; by name, a.wav comes
    // before b.mp3 and c.ogg.
    for (const char* suffix : {"b.mp3", "c.ogg", "a.wav"})
        ASSERT_TRUE(fixtures::makeTone(ui.recording(Yesterday, 10, QString::fromLatin1(suffix))));
    ui.choose(Yesterday, 10);
    EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("3 opnames gevonden"));
    EXPECT_EQ(ui.state.CurrentRecordingPath, ui.path(QStringLiteral("0403202610a.wav")));
    EXPECT_EQ(ui.lblFile.text(), ui.state.CurrentRecordingPath);
    EXPECT_EQ(ui.lblFormat.text(), editor.FormatDescription());
    EXPECT_TRUE(ui.butPlay.PlayEnabled());
    EXPECT_TRUE(ui.butPlay.NextEnabled());
    EXPECT_FALSE(ui.butPlay.PreviousEnabled());
}

TEST_F(LookupWithRealEditor, NoRecordingKeepsTheOneLoadedBefore) {
    ASSERT_TRUE(fixtures::makeTone(ui.recording(Yesterday, 10, QStringLiteral("a.wav"))));
    ASSERT_TRUE(fixtures::makeTone(ui.recording(Yesterday, 10, QStringLiteral("b.wav"))));
    ui.choose(Yesterday, 10);
    const QString file = ui.lblFile.text();
    const QString format = ui.lblFormat.text();
    // Switched on by hand to show that an empty search does touch this button: it goes off, while
    // Play and Next keep the state they got from the two recordings of hour 10.
    ui.butPlay.setPreviousEnabled(true);

    ui.panels[11]->click();
    EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("Geen opnames gevonden"));
    EXPECT_EQ(ui.lookup->FoundCount(), 0);
    EXPECT_EQ(ui.lblFile.text(), file);
    EXPECT_EQ(ui.lblFormat.text(), format);
    EXPECT_EQ(editor.FormatDescription(), format);
    EXPECT_EQ(ui.state.CurrentRecordingPath, file);
    EXPECT_TRUE(ui.butPlay.PlayEnabled());
    EXPECT_TRUE(ui.butPlay.NextEnabled());
    EXPECT_FALSE(ui.butPlay.PreviousEnabled());
}

TEST_F(LookupWithRealEditor, ABrokenRecordingShowsItsPathAndWhyItCouldNotBeOpened) {
    QByteArray truncatedWav;
    {
        const QString good = ui.recordings.filePath(QStringLiteral("good.wav"));
        ASSERT_TRUE(fixtures::makeTone(good));
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Thirty bytes is less than the 44 of a minimal PCM WAV header, so the copy starts like a
        // real WAV file but ends before any sample.
        truncatedWav = file.read(30);
        ASSERT_TRUE(file.remove());
    }
    // The cases are an empty file, text under an audio extension, a header cut short and a block
    // of one repeated byte. The first two characters of each name are the hour.
    const std::pair<const char*, QByteArray> rows[] = {
        {"00.wav", QByteArray()},
        {"01.mp3", QByteArray("not audio at all\n")},
        {"02.wav", truncatedWav},
        {"03.ogg", QByteArray(4096, '\x7f')},
    };
    for (const auto& [suffix, bytes] : rows) {
        // "01.mp3" is split into hour 1 and suffix ".mp3", which makes 0403202601.mp3. As each row
        // has an hour of its own, each search finds exactly one file.
        const int hour = QString::fromLatin1(suffix).left(2).toInt();
        const QString file = ui.recording(Yesterday, hour, QString::fromLatin1(suffix).mid(2));
        ASSERT_TRUE(fixtures::writeBytes(file, bytes));
        ui.choose(Yesterday, hour);
        EXPECT_EQ(ui.ledInfo.text(), QStringLiteral("1 opname gevonden")) << suffix;
        EXPECT_EQ(ui.lblFile.text(), file) << suffix;
        // When opening fails the editor's description holds the reason, and the label shows it in
        // the place of a format. The missing "Hz" tells it apart from the description of a
        // playable file.
        EXPECT_EQ(ui.lblFormat.text(), editor.FormatDescription()) << suffix;
        EXPECT_FALSE(ui.lblFormat.text().isEmpty()) << suffix;
        EXPECT_FALSE(ui.lblFormat.text().contains(QStringLiteral("Hz"))) << suffix;
        // Play stays available although the file could not be opened: the button follows the
        // recording found, not the result of loading it.
        EXPECT_TRUE(ui.butPlay.PlayEnabled());
    }
}
