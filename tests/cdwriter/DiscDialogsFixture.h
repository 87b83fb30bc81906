// Test rig of the recorder, access-denied, disc information and erase dialogs: the real CD
// writer window over a virtual recorder whose drives and discs each test sets up, with the
// messages recorded, a clock that stands still until moved and dialogs handed to scripted
// actions.
#pragma once

#include "burn/VirtualRecorder.h"
#include "support/doubles/FixedClock.h"
#include "support/doubles/RecordingMessageService.h"
#include "support/doubles/ScriptedDialogRunner.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class frmMainCD;

namespace discdialogs_test {

// A virtual recorder that counts its disc readings and can report no current drive, as a
// component may before anyone chose one.
class CountingRecorder : public VirtualRecorder {
    Q_OBJECT
public:
    using VirtualRecorder::VirtualRecorder;

    void ReadDiscInfo() override;
    int CurrentDrive() const override;
    void setCurrentDrive(int drive) override;
    int CurrentOperation() const override;
    void StartErase(bool quick) override;

    int discReads = 0;
    // Reported as CurrentOperation instead of the real one, when set.
    std::optional<int> operationShown;
    // The kind of the last erase asked for: true for a quick one.
    std::optional<bool> lastEraseQuick;
    // CurrentDrive() gives 0 until the next setCurrentDrive.
    bool reportNoCurrentDrive = false;
};

struct DriveSetup {
    QString product;
    QString letter;
    std::int32_t bufferSize = 2097152;
    bool burnProof = true;
    std::optional<VirtualDisc> disc; // nullopt: an empty tray
};

class CdWindowRig {
public:
    explicit CdWindowRig(const std::vector<DriveSetup>& drives, double paceFactor = 0,
                         const QString& accessDeniedDrives = {});
    ~CdWindowRig();

    // Activates the window for the first time: it creates the writer, scans and reads the
    // disc of drive 1.
    void open();
    // Triggers one of the window's menu items by its objectName.
    void trigger(const QString& menuItem);
    // The folder of drive `drive` (1-based).
    QString folder(int drive) const;

    frmMainCD& window() { return *window_; }
    CountingRecorder& recorder() { return *recorder_; }
    // The text of the window's status bar panel `panel` (1 to 5).
    QString panelText(int panel) const;

    RecordingMessageService messages;
    FixedClock clock;
    ScriptedDialogRunner dialogs;

private:
    QTemporaryDir root_;
    VirtualRecorder::Config config_;
    CountingRecorder* recorder_ = nullptr;
    std::unique_ptr<frmMainCD> window_;
};

// The objectNames of the labels (those that do not wrap), buttons and options under
// `dialog` whose text needs more width than the control has.
QStringList controlsCutShort(const QWidget& dialog);

// The text a frame, label or button under `dialog` shows, found by its objectName; its
// accessible name must be the same text.
QString captionOf(const QWidget& dialog, const char* objectName);

// Processes events until `done` holds or a generous limit passes; true when it held.
// Each round moves `clock` on by `stepMs`, so elapsed-time displays advance.
bool pumpUntil(const std::function<bool()>& done, FixedClock* clock = nullptr, qint64 stepMs = 0);

} // namespace discdialogs_test
