// The program as the start-up procedure puts it together: after a lookup the export button
// opens the export dialog and the burn button the CD writer window, on the virtual recorder
// the settings file names, with the loaded recording as its first track.
#include "app/Program.h"

#include "app/frmMain.h"
#include "audio/editor/WaveformView.h"
#include "burn/VirtualDisc.h"
#include "support/AudioFixtures.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QWidget* shownWindowTitled(const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == title)
            return top;
    return nullptr;
}

struct ProgramTest : testing::Test {
    ProgramTest() {
        EXPECT_TRUE(fixtures::makeTone(recordings.filePath(QStringLiteral("0403202608.wav"))));
        EXPECT_TRUE(VirtualDisc::blankCdR().save(imageFolder.filePath(QStringLiteral("disc.ini"))));
        EXPECT_TRUE(fixtures::writeBytes(
            settingsFile, "[Files]\nRecPath=" + recordings.path().toUtf8() +
                              "\n\n[CDWriter]\nImageFolder=" + imageFolder.path().toUtf8() + "\n"));
    }
    ~ProgramTest() override {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename T> T& control(const char* name) {
        T* found = program.mainWindow().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    QTemporaryDir programFolder;
    QTemporaryDir recordings;
    QTemporaryDir imageFolder;
    QString settingsFile = programFolder.filePath(QStringLiteral("zendarc.ini"));
    RecordingMessageService messages;
    ScriptedDialogRunner dialogs;
    FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 30))};
    Program program{ProgramServices{messages, dialogs, clock, settingsFile}};
};

} // namespace

TEST_F(ProgramTest, AfterALookupExportOpensOpslaanAndBurnOpensTheCdWriterWindow) {
    frmMain& window = program.mainWindow();
    window.Form_Load(nullptr);
    window.show();
    control<MonthCalendar>("monMaand").setDate(QDate(2026, 3, 4));
    control<LedPanel>("panUur8").click();
    const QString recording = recordings.filePath(QStringLiteral("0403202608.wav"));
    ASSERT_EQ(control<QLabel>("lblFile").text(), recording);

    QString exportTitle;
    QWidget* exportOwner = nullptr;
    dialogs.enqueue([&](QDialog& dialog) {
        exportTitle = dialog.windowTitle();
        exportOwner = dialog.parentWidget();
    });
    control<QPushButton>("cmdExport").click();
    EXPECT_EQ(dialogs.shownDialogs(), QStringList{QStringLiteral("frmOpslaan")});
    EXPECT_EQ(exportTitle, QStringLiteral("Opslaan"));
    EXPECT_EQ(exportOwner, &window);

    control<QPushButton>("cmdBurn").click();
    QWidget* cdWindow = shownWindowTitled(QStringLiteral("Zendarc CD-Schrijver"));
    ASSERT_NE(cdWindow, nullptr);
    auto* tracks = cdWindow->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    ASSERT_NE(tracks, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracks->topLevelItemCount() == 1; }, 20000));
    EXPECT_EQ(tracks->topLevelItem(0)->text(1), recording);
    EXPECT_EQ(cdWindow->findChild<QLabel*>(QStringLiteral("Disc Type"))->text(),
              QStringLiteral("CD-R"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// A recording the archive index has read opens with its waveform from the index: zoomed to a
// thousand frames a column, finer than the index's peaks but coarser than a decode's, the
// view asks for the samples, which it never needs there after a decode.
TEST_F(ProgramTest, AnIndexedRecordingOpensWithItsWaveformFromTheIndex) {
    const QString recording = recordings.filePath(QStringLiteral("0403202609.wav"));
    ASSERT_TRUE(fixtures::makeTone(recording, 30.0));
    // Older than the time the index gives a recording to be finished.
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    frmMain& window = program.mainWindow();
    window.Form_Load(nullptr);
    window.show();
    control<MonthCalendar>("monMaand").setDate(QDate(2026, 3, 4));
    auto* view = window.findChild<WaveformView*>(QStringLiteral("AudioEditor"));
    ASSERT_NE(view, nullptr);
    QSignalSpy wanted(view, &WaveformView::detailWanted);
    const auto asksForSamples = [&] {
        control<LedPanel>("panUur9").click();
        view->setViewRange(0, 1000LL * view->waveArea().width());
        QImage image(view->size(), QImage::Format_RGB32);
        view->render(&image);
        QCoreApplication::processEvents(); // the request is queued
        return wanted.count() > 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(asksForSamples, 30000));
    EXPECT_EQ(control<QLabel>("lblFile").text(), recording);
}
