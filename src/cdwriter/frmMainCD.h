// The CD writer window: the track list, the write mode, the state and fill of the disc in
// the current recorder, the drive commands, and the entry to the recorder, disc
// information, erase and write dialogs. It owns the one writer object from its first
// activation until it closes; every dialog reaches the writer through this window.
#pragma once

#include "cdwriter/CdWriterHost.h"
#include "cdwriter/DiscSetFlow.h"
#include "cdwriter/rules/CdCapacity.h"
#include "operations/Job.h"
#include "operations/SplitIntoClockTracks.h"
#include "operations/WorkQueue.h"
#include "result/Result.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class JobProgressDialog;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class RectangleShape;
class frmChooseRecorder;
class frmDiscInfo;
class frmErase;
class frmWarning;
class frmWrite;

class frmMainCD : public QMainWindow, public CdWriterHost {
    Q_OBJECT
public:
    using WriterFactory = std::function<std::unique_ptr<CdWriter>()>;
    using RecordingPath = std::function<QString()>;
    // Writes the recording as CD tracks of `minutes` minutes on the clock and answers their
    // files in order, or why it cannot; it runs as a job on the work queue.
    using RecordingSplitter = std::function<zendarc::Result<operations::ClockTrackFiles>(
        const QString& recording, int minutes, operations::JobControl& control)>;

    // `createWriter` runs at the first activation; `currentRecordingPath` gives the
    // recording loaded in the main window (empty when none).
    frmMainCD(WriterFactory createWriter, CdServices services, RecordingPath currentRecordingPath,
              QWidget* parent = nullptr);
    ~frmMainCD() override;

    // Without one the window offers no split of the recording. The split runs on `queue`,
    // which must outlive the window.
    void setRecordingSplitter(RecordingSplitter splitter, operations::WorkQueue& queue);
    // Tracks written for the list elsewhere (the marks), kept while the window lives and
    // added after the list's tracks; before the first activation they take the place of the
    // loaded recording that the window otherwise starts with.
    void addTrackFiles(std::vector<operations::ClockTrackFiles> tracks);

    // The writer exists from the first activation until the window closes; pWriter() may
    // only be called in that time.
    bool hasWriter() const { return writer_ != nullptr; }
    // True once the window was closed: its writer is gone and it does not open again.
    bool isUnloaded() const { return unloaded_; }
    CdWriter& pWriter() override;
    bool errOperation() const override { return errOperation_; }
    void setErrOperation(bool value) override { errOperation_ = value; }

    void RefreshDiscInfo() override;
    QString DiscMediaTypeString() const override;
    QString CdStatusString() const override;
    bool flDiscErasable() const override;
    bool flNoDisc() const override;
    bool flMediaUnrecognized() const override;
    void EraseDisc() override;
    bool DiscWritable() override;
    bool NextDiscOfSet() override;
    void WriteDisc();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTrackFrame(QWidget* client);
    void buildWriteModeFrame(QWidget* client);
    void buildCapacityFrame(QWidget* client);
    void buildStatusStrip(QWidget* client);
    void buildStatusBar();
    void buildMenus();
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                         void (frmMainCD::*handler)());

    void FirstActivate();
    void ScanRecorders();
    void EnableCommands(bool enabled);
    void RefreshSAOSupportInfo();
    void selectWriteMode(int mode);
    void showStatusStrip(const QString& text);
    void unloadWriter();

    // Disc status and capacity.
    void RefreshCDSpaceInfo();
    void CalcCD_ATIPSize();
    void DrawCDSpaceInfo(std::int32_t volBurnSize, std::int32_t cdUsedSpace,
                         std::int32_t cdTotalSize);
    bool flDiscWritable() const;
    void setPanelText(int panel, const QString& text);

    // Writer events.
    void pWriter_ErrorEx(std::int32_t errCode, const QString& errDescr);
    void pWriter_MediaChange();
    void pWriter_OperationProgress(short percent);

    // Track list.
    QString SelectAudioFile(const QString& title);
    void AddAudioFile();
    void AddCurrentRecording();
    void AddCurrentRecordingInPieces(int minutes);
    void recordingSplitEnded();
    void dropRecordingSplit();
    void DeleteAudioFile();
    void MoveAudioFileUp();
    void MoveAudioFileDown();
    void RefreshTrackList();
    int selectedRowPosition() const; // 1-based; 0 when no row is selected
    void selectRowPosition(int position);
    void swapTrackFiles(int first, int second);

    // Drive commands.
    void mnuTrayClose_Click();
    void mnuTrayLock_Click();
    void mnuTrayUnlock_Click();
    void mnuCDEject_Click();

    // Dialogs.
    template <typename Dialog> Dialog& keptDialog(QPointer<Dialog>& kept, QWidget* owner);
    void openChooseRecorderDialog();
    void openDiscInfoDialog();
    void openAccessDeniedDialog();
    void openEraseDialog();
    void openWriteDialog();

    WriterFactory createWriter_;
    CdServices services_;
    RecordingPath currentRecordingPath_;
    RecordingSplitter splitter_;
    operations::WorkQueue* workQueue_ = nullptr;
    // The split that runs, and its progress window.
    std::unique_ptr<operations::Operation<operations::ClockTrackFiles>> split_;
    QPointer<JobProgressDialog> splitProgress_;
    // The tracks of every split, held (in their folders in the cache) while the window is open.
    std::vector<operations::ClockTrackFiles> splitTracks_;
    std::vector<operations::ClockTrackFiles> pendingTracks_;
    QMenu* addPiecesMenu_ = nullptr;

    DiscSetFlow discSet_;

    std::unique_ptr<CdWriter> writer_;
    bool errOperation_ = false;
    bool firstActivation_ = true;
    bool unloaded_ = false;
    std::int32_t lastWriterError_ = 0;

    double atipSizeMB_ = 0.0;
    CdCapacity::BarGeometry barGeometry_;
    CdCapacity::BarWidths barWidths_;

    QGroupBox* trackFrame_ = nullptr;
    QTreeWidget* trackList_ = nullptr;
    QPushButton* addFileButton_ = nullptr;
    QPushButton* deleteFileButton_ = nullptr;
    QPushButton* moveUpButton_ = nullptr;
    QPushButton* moveDownButton_ = nullptr;
    QGroupBox* writeModeFrame_ = nullptr;
    QRadioButton* trackAtOnceOption_ = nullptr;
    QRadioButton* sessionAtOnceOption_ = nullptr;
    QRadioButton* discAtOnceOption_ = nullptr;
    QPushButton* writeNowButton_ = nullptr;
    QGroupBox* capacityFrame_ = nullptr;
    QLabel* capacityTooltipLabel_ = nullptr;
    RectangleShape* discOutline_ = nullptr;
    RectangleShape* estimatedWriteBar_ = nullptr;
    RectangleShape* usedSpaceBar_ = nullptr;
    QGroupBox* statusStrip_ = nullptr;
    QLabel* statusStripText_ = nullptr;
    std::array<QLabel*, 5> statusBarPanels_{};

    QMenu* fileMenu_ = nullptr;
    QMenu* recorderMenu_ = nullptr;
    QMenu* discMenu_ = nullptr;
    QMenu* writeMenu_ = nullptr;

    // Dialogs that hide when done are kept between showings; one that unloads itself
    // (closed with its close box) is created again on the next showing.
    QPointer<frmChooseRecorder> chooseRecorderDialog_;
    QPointer<frmDiscInfo> discInfoDialog_;
    QPointer<frmWarning> accessDeniedDialog_;
    QPointer<frmErase> eraseDialog_;
    QPointer<frmWrite> writeDialog_;
};
