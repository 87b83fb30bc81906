// The loaded recording added to the CD as tracks that start on the clock, through the
// program's own splitter running as a job on the work queue behind a progress window, into
// folders of the cache that live as long as the window.
#include "cdwriter/CdWindowFixture.h"
#include "operations/SplitIntoClockTracks.h"
#include "operations/WorkQueue.h"
#include "support/FailureLogCapture.h"
#include "ui/JobProgressDialog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace cdwindow_test {
namespace {

class CdRecordingPieces : public CdWindowTest {
protected:
    void SetUp() override {
        oldCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", root.filePath(u"cache"_s).toLocal8Bit());
        opener->setRecordingSplitter(&operations::splitRecordingIntoClockTracks, queue);
        addDrive();
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", oldCache_); }

    QStringList fileNames() const {
        QStringList names;
        for (const QString& row : rows())
            names << row.section(u'|', 0, 0) + u'|' + QFileInfo(row.section(u'|', 1)).fileName();
        return names;
    }
    QStringList piecesFolders() const {
        return QDir(root.filePath(u"cache/zendarc"_s)).entryList({u"zendarc-cd-*"_s}, QDir::Dirs);
    }
    JobProgressDialog* progress() const {
        return window().findChild<JobProgressDialog*>(u"frmVoortgang"_s);
    }
    // Runs the menu item and waits until its split has ended.
    void split(const char* menuItem) {
        trigger(menuItem);
        EXPECT_TRUE(pumpUntil([this] { return progress() == nullptr; }));
    }

    operations::WorkQueue queue;

private:
    QByteArray oldCache_;
};

TEST_F(CdRecordingPieces, theRecordingIsAddedInTracksOnTheClock) {
    // 08:59:50 for 30 s: in 5-minute tracks, 08:59:50-09:00 and 09:00-09:00:20.
    currentRecording = writeWav(u"04032026085950.wav"_s, 30);
    open();
    QMenu* pieces = menu("mnuFileAddPieces");
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces->title(), u"Opname in delen toevoegen"_s);
    const QList<QAction*> fileItems = menu("mnuFile")->actions();
    ASSERT_GE(fileItems.size(), 3);
    EXPECT_EQ(fileItems[1], pieces->menuAction());
    EXPECT_EQ(fileItems[2]->objectName(), u"mnuFileSeparator"_s);
    QStringList captions;
    for (QAction* item : pieces->actions())
        captions << item->text();
    EXPECT_EQ(captions,
              QStringList({u"per 5 minuten"_s, u"per 10 minuten"_s, u"per 15 minuten"_s}));

    split("mnuFileAddPieces5");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(fileNames(), QStringList({u"1|04032026085950.wav"_s, u"2|04032026085950.wav"_s,
                                        u"3|040320260900.wav"_s}));
    EXPECT_TRUE(rows()[1].section(u'|', 1).startsWith(root.filePath(u"cache/zendarc/"_s)));
    // Split again, the tracks get files of their own.
    split("mnuFileAddPieces15");
    EXPECT_EQ(rows().size(), 5);
    EXPECT_NE(rows()[1].section(u'|', 1), rows()[3].section(u'|', 1));
    ASSERT_EQ(piecesFolders().size(), 2);

    closeWindow();
    EXPECT_TRUE(piecesFolders().isEmpty());
}

TEST_F(CdRecordingPieces, aFileThatIsNoRecordingOrNoneLoadedIsRefusedWithAMessage) {
    currentRecording = writeWav(u"Jingle.wav"_s, 5);
    open();
    {
        const FailureLogCapture log;
        split("mnuFileAddPieces10");
        EXPECT_EQ(
            messages.texts(),
            QStringList{u"De opname kon niet in delen gezet worden: Jingle.wav is geen "
                        u"opname met datum en uur in de naam, of kan niet gelezen worden."_s});
        // The log names the whole path, which the box leaves out.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().contains(u"("_s + currentRecording + u": "_s))
            << log.lines().first().toStdString();
    }
    EXPECT_EQ(rows().size(), 1);
    closeWindow();

    currentRecording.clear();
    open();
    trigger("mnuFileAddPieces10");
    EXPECT_EQ(messages.texts().last(), u"Er is geen opname geladen."_s);
    EXPECT_TRUE(rows().isEmpty());
}

// A split that runs leaves the window to the event loop, shows its progress window and
// stops on "Annuleren": no tracks join the list and no files stay.
TEST_F(CdRecordingPieces, aRunningSplitShowsItsProgressAndCancelAddsNothing) {
    currentRecording = writeWav(u"04032026085950.wav"_s, 30);
    std::atomic<bool> started{false};
    opener->setRecordingSplitter(
        [&started](const QString& recording, int minutes, operations::JobControl& control) {
            control.setTask(u"Deel 1 van 1"_s);
            control.setProgress(40);
            started = true;
            // Held until the cancel, with the real split's outcome of a cancel.
            while (!control.cancelled())
                QThread::msleep(1);
            return operations::splitRecordingIntoClockTracks(recording, minutes, control);
        },
        queue);
    open();
    const int rowsBefore = static_cast<int>(rows().size());
    trigger("mnuFileAddPieces5");
    ASSERT_TRUE(pumpUntil([&] {
        return started && progress() != nullptr &&
               progress()->findChild<QProgressBar*>(u"barVoortgang"_s)->value() == 40;
    }));
    JobProgressDialog& dialog = *progress();
    EXPECT_EQ(dialog.windowTitle(), u"Opname in delen toevoegen"_s);
    EXPECT_EQ(dialog.findChild<QLabel*>(u"lblTaak"_s)->text(), u"Deel 1 van 1"_s);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(window().cursor().shape(), Qt::ArrowCursor);
    QPushButton* cancel = dialog.findChild<QPushButton*>(u"cmdAnnuleren"_s);
    EXPECT_EQ(cancel->text(), u"Annuleren"_s);
    cancel->click();
    ASSERT_TRUE(pumpUntil([this] { return progress() == nullptr; }));
    EXPECT_EQ(rows().size(), rowsBefore);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(piecesFolders().isEmpty());
}

// Runs on the base fixture, so the SetUp that installs the splitter is not used.
TEST_F(CdWindowTest, withoutASplitterNoSplitIsOffered) {
    addDrive();
    open();
    EXPECT_EQ(window().findChild<QMenu*>(u"mnuFileAddPieces"_s), nullptr);
}

} // namespace
} // namespace cdwindow_test
