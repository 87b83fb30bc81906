// The track list of the CD writer window: the current recording as the first track, adding
// through the open-file dialog, deleting, and moving tracks up and down.
#include "cdwriter/CdWindowFixture.h"
#include "cdwriter/frmMainCD.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace cdwindow_test;

namespace {

// Drives the track list through its buttons, menu items and file dialog, and compares what the
// window shows with what the recorder holds. Tests make files, open the window with them and act
// on the selected row; rows() gives the visible list, writerTracks() the recorder's. The two count
// differently: rows and selections start at 1, the recorder's cursor at 0. Reading the recorder's
// list moves that shared cursor, so a test of the cursor position must look at it first.
class TrackList : public CdWindowTest {
protected:
    // Audio files t1.wav ... tN.wav of different lengths.
    QStringList makeFiles(int count) {
        QStringList files;
        // File i lasts i seconds, so swapping or dropping a file can be told from the needed space
        // as well as the name.
        for (int i = 1; i <= count; ++i)
            files.append(writeWav(u"t%1.wav"_s.arg(i), i));
        return files;
    }
    void add(const QString& file) {
        // The answer has to be ready before the click, because the click itself brings up the
        // dialog.
        answerFileDialog(file);
        click("cmdAddAudioFile");
    }
    // The window opened with `files` as its tracks, the first as the current recording.
    void openWith(const QStringList& files) {
        addDrive();
        // value(0) gives an empty string for an empty list, where files[0] would be out of range.
        currentRecording = files.value(0);
        open();
        // Starts at 1 because opening the window has already listed file 0. Each add selects its
        // new row, so the last row ends up selected.
        for (qsizetype i = 1; i < files.size(); ++i)
            add(files[i]);
    }
    // Builds the text form that rows() returns: {a, b} becomes "1|a", "2|b".
    static QStringList numbered(const QStringList& files) {
        QStringList result;
        for (qsizetype i = 0; i < files.size(); ++i)
            result.append(QString::number(i + 1) + u'|' + files[i]);
        return result;
    }
    // The writer's own list, read through its cursor.
    QStringList writerTracks() {
        QStringList result;
        for (int i = 0; i < recorder().TrackCount(); ++i) {
            // TrackFile() takes no index and answers for the current track, so the cursor is set
            // first. After the loop it stays on the last track.
            recorder().setCurrentTrack(i);
            result.append(recorder().TrackFile());
        }
        return result;
    }
};

TEST_F(TrackList, OpeningPutsTheCurrentRecordingFirst) {
    const QStringList files = makeFiles(1);
    openWith(files);
    EXPECT_EQ(rows(), numbered(files));
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(panel(4), decimal("0.586 MB"));
}

TEST_F(TrackList, NoRecordingLoadedLeavesTheListEmpty) {
    addDrive();
    open();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(recorder().TrackCount(), 0);
    EXPECT_EQ(panel(4), decimal("0.000 MB"));
}

TEST_F(TrackList, OpenFileDialogOffersTheAudioKindsUnderItsTitle) {
    const QStringList files = makeFiles(1);
    openWith(files);
    QStringList kinds;
    QString title;
    QString selectedFilter;
    // Starts on a value other than the expected one, so the check on the mode fails if the dialog
    // never appears.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    // The dialog is inspected while it is open; the findings go into the outer variables and are
    // checked after the click returns.
    dialogs.enqueue([&](QDialog& dialog) {
        auto& fileDialog = dynamic_cast<QFileDialog&>(dialog);
        title = fileDialog.windowTitle();
        mode = fileDialog.fileMode();
        selectedFilter = fileDialog.selectedNameFilter();
        // Looks up the combo box inside Qt's own file dialog. If it is not found, kinds stays
        // empty and the comparison fails without a null pointer being followed.
        const auto* combo = fileDialog.findChild<QComboBox*>(u"fileTypeCombo"_s);
        for (int i = 0; combo && i < combo->count(); ++i)
            kinds.append(combo->itemText(i));
        dialog.reject();
    });
    click("cmdAddAudioFile");
    EXPECT_EQ(dialogs.shownDialogs(), QStringList({u"CommonDialog1"_s}));
    EXPECT_EQ(title, u"Selecteer geluidsbestand"_s);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(kinds,
              QStringList({u"Wav files (*.wav)"_s, u"MPEG files (*.mp3;*.mp2;*.mp1;*.mpeg)"_s,
                           u"Ogg Vorbis files (*.ogg)"_s, u"MPPlus files (*.mpc;*.mp+)"_s,
                           u"WMA files (*.wma)"_s}));
    EXPECT_TRUE(selectedFilter.startsWith(u"Wav files (*.wav)"_s));
}

TEST_F(TrackList, AddingAppendsSelectsAndUpdatesTheNeededSpace) {
    const QStringList files = makeFiles(2);
    openWith(files.mid(0, 1));
    const QString before = panel(4);

    add(files[1]);
    EXPECT_EQ(rows(), numbered(files));
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_NE(panel(4), before);

    // The menu item adds too, and the same file may be added again.
    answerFileDialog(files[1]);
    trigger("mnuFileAdd");
    EXPECT_EQ(rows(), numbered({files[0], files[1], files[1]}));
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(writerTracks(), QStringList({files[0], files[1], files[1]}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(TrackList, CancellingTheDialogChangesNothing) {
    const QStringList files = makeFiles(2);
    openWith(files);
    // Opening left row 2 selected. Moving to row 1 makes a jump to the last row visible.
    selectRow(1);
    const QString needed = panel(4);
    answerFileDialog({});
    click("cmdAddAudioFile");
    EXPECT_EQ(rows(), numbered(files));
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(panel(4), needed);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(TrackList, DeletingRenumbersAndSelectsTheLastRow) {
    const QStringList files = makeFiles(3);
    openWith(files);
    const QString needed = panel(4);
    selectRow(2);
    click("cmdDeleteAudioFile");
    EXPECT_EQ(rows(), numbered({files[0], files[2]}));
    // Row 2 is now the former row 3, the last of the two that remain.
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_NE(panel(4), needed);

    // No row is selected by hand here: each delete selects the last remaining row, so two clicks
    // empty the list.
    click("cmdDeleteAudioFile");
    click("cmdDeleteAudioFile");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(recorder().TrackCount(), 0);
    EXPECT_EQ(panel(4), decimal("0.000 MB"));
    click("cmdDeleteAudioFile"); // an empty list: nothing happens, no writer error
    EXPECT_TRUE(messages.texts().isEmpty());
}

// One click on a move button with the order and selection expected afterwards. At the edges of the
// list, the order and the selection stay as they were.
struct MoveCase {
    const char* what;
    // The case uses this many files from the front of the shared five.
    int tracks;
    int selected; // 1-based
    const char* button;
    std::vector<int> order; // 1-based file numbers, top to bottom, afterwards
    int selectedAfter;
};

TEST_F(TrackList, MovesSwapNeighboursThroughTheCursor) {
    // In the first case row 3 of 1 2 3 4 5 moves up: files 2 and 3 trade places, giving 1 3 2 4 5,
    // and the selection follows the file to row 2.
    const MoveCase cases[] = {
        {"up from row 3 of 5", 5, 3, "cmdMoveUpAudioFile", {1, 3, 2, 4, 5}, 2},
        {"down from row 3 of 5", 5, 3, "cmdMoveDnAudioFile", {1, 2, 4, 3, 5}, 4},
        {"up from the last row", 3, 3, "cmdMoveUpAudioFile", {1, 3, 2}, 2},
        {"down from the first row", 3, 1, "cmdMoveDnAudioFile", {2, 1, 3}, 2},
        {"up on the first row", 3, 1, "cmdMoveUpAudioFile", {1, 2, 3}, 1},
        {"down on the last row", 3, 3, "cmdMoveDnAudioFile", {1, 2, 3}, 3},
        {"up with one row", 1, 1, "cmdMoveUpAudioFile", {1}, 1},
        {"down with one row", 1, 1, "cmdMoveDnAudioFile", {1}, 1},
    };
    const QStringList files = makeFiles(5);
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // openWith adds a drive on each call, so the previous case's drive is removed first.
        config.drives.clear();
        openWith(files.mid(0, c.tracks));
        selectRow(c.selected);
        const QString needed = panel(4);
        click(c.button);
        QStringList expected;
        // The order counts files from 1, so file 3 is files[2].
        for (int file : c.order)
            expected.append(files[file - 1]);
        EXPECT_EQ(rows(), numbered(expected));
        EXPECT_EQ(writerTracks(), expected);
        EXPECT_EQ(selectedRow(), c.selectedAfter);
        // A move changes only the order, so the total space stays equal.
        EXPECT_EQ(panel(4), needed);
        EXPECT_TRUE(messages.texts().isEmpty());
        closeWindow();
    }
}

TEST_F(TrackList, MovingDoesNotRunTheCapacityRefreshButAddingDoes) {
    // After a disc refresh of an empty recorder panels 3 and 4 show "0"; only a capacity
    // refresh turns them into sizes.
    const QStringList files = makeFiles(3);
    addDrive(std::nullopt);
    currentRecording = files[0];
    open();
    add(files[1]);
    trigger("mnuCDRefresh");
    // The "0" is the marker for the rest of the test; without it the later checks would prove
    // nothing.
    ASSERT_EQ(panel(4), u"0"_s);

    selectRow(1);
    // Down and then up runs both move handlers and puts the tracks back in their first order.
    click("cmdMoveDnAudioFile");
    click("cmdMoveUpAudioFile");
    EXPECT_EQ(panel(3), u"0"_s);
    EXPECT_EQ(panel(4), u"0"_s);

    add(files[2]);
    EXPECT_EQ(panel(3), decimal("0.000 MB"));
    EXPECT_NE(panel(4), u"0"_s);
    // Brings the marker back, which shows that the size above came from the add.
    trigger("mnuCDRefresh");
    EXPECT_EQ(panel(4), u"0"_s);
}

TEST_F(TrackList, WithoutASelectedRowDeleteAndMoveLeaveTheListIntact) {
    const QStringList files = makeFiles(3);
    openWith(files);
    // In Qt, clearing the selection does not clear the current item, so this tells a handler that
    // uses the selection from one that uses the current row.
    window().findChild<QTreeWidget*>(u"ListView1"_s)->clearSelection();
    click("cmdDeleteAudioFile");
    click("cmdMoveUpAudioFile");
    click("cmdMoveDnAudioFile");
    EXPECT_EQ(rows(), numbered(files));
    EXPECT_EQ(writerTracks(), files);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(TrackList, RebuildLeavesTheWriterCursorOnTheLastTrack) {
    const QStringList files = makeFiles(3);
    openWith(files);
    selectRow(1);
    click("cmdMoveDnAudioFile");
    // The order is now t2, t1, t3. The moved track is at index 1, so index 2 shows that the cursor
    // did not stay with it.
    EXPECT_EQ(recorder().CurrentTrack(), 2);
    EXPECT_EQ(recorder().TrackFile(), files[2]);
}

} // namespace
