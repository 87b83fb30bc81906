// Test rig of the CD writer window: the window opened through CdWriterWindowOpener over a
// virtual recorder whose drives, discs and scan errors each test sets up before opening,
// with messages recorded and dialogs handed to scripted actions.
#pragma once

#include "burn/VirtualRecorder.h"
#include "cdwriter/CdWriterWindowOpener.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class RectangleShape;

namespace cdwindow_test {

constexpr std::int32_t MB = 1024 * 1024;
constexpr std::int64_t BlocksPerMB = MB / 2048;

// Counts what the window asks of the recorder, into counters that outlive it.
struct RecorderCounts {
    int created = 0;
    int scans = 0;
    int discReads = 0;
    int shutdowns = 0;
    // Run at the start of each scan and each disc reading, while the window waits for them.
    std::function<void()> duringScan;
    std::function<void()> duringDiscRead;
};

class CountedRecorder : public VirtualRecorder {
    Q_OBJECT
public:
    CountedRecorder(Config config, RecorderCounts& counts);
    void ScanDrives() override;
    void ReadDiscInfo() override;
    void Shutdown() override;

private:
    RecorderCounts& counts_;
};

class CdWindowTest : public ::testing::Test {
protected:
    CdWindowTest();
    ~CdWindowTest() override;

    // A drive with `disc` in its tray (nullopt: an empty tray); call before open().
    VirtualDrive& addDrive(std::optional<VirtualDisc> disc = VirtualDisc::blankCdR());
    // A WAV file of silence, 44.1 kHz stereo 16-bit, in the rig's folder.
    QString writeWav(const QString& name, int seconds);

    // The burn button: opens the window or brings it to the front, and waits until the
    // first activation has run.
    frmMainCD& open();
    frmMainCD& window() const;
    // Closes the window as its close box does and lets it delete itself.
    void closeWindow();
    CountedRecorder& recorder() const { return *recorder_; }

    QString panel(int panel) const; // 1 to 5
    QStringList rows() const;       // "<track>|<file>" per row of ListView1
    int selectedRow() const;        // 1-based; 0 when none
    void selectRow(int row) const;  // 1-based
    int barWidth(const char* shape) const;
    void click(const char* button) const;
    void trigger(const char* menuItem) const;
    QAction* action(const char* name) const;
    QMenu* menu(const char* name) const;
    // Answers the next open-file dialog with `path`, or cancels it when `path` is empty.
    void answerFileDialog(const QString& path);
    static QString decimal(const char* withPoint);

    QTemporaryDir root;
    RecorderCounts counts;
    VirtualRecorder::Config config;
    QString currentRecording;
    RecordingMessageService messages;
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(11, 0, 0))};
    ScriptedDialogRunner dialogs;
    std::unique_ptr<CdWriterWindowOpener> opener;

private:
    CountedRecorder* recorder_ = nullptr;
};

// Processes events until `done` holds or a generous limit passes; true when it held.
bool pumpUntil(const std::function<bool()>& done);

} // namespace cdwindow_test
