// Opens the one CD writer window for the main window's burn button: creates it when none
// is open, and otherwise brings the open one to the front. Closing the window drops it
// (writer shut down and released), so the next open() starts afresh with a new scan.
#pragma once

#include "cdwriter/frmMainCD.h"

#include <QPointer>

class CdWriterWindowOpener {
public:
    CdWriterWindowOpener(frmMainCD::WriterFactory createWriter, CdServices services,
                         frmMainCD::RecordingPath currentRecordingPath);
    // Closes a window that is still open.
    ~CdWriterWindowOpener();

    CdWriterWindowOpener(const CdWriterWindowOpener&) = delete;
    CdWriterWindowOpener& operator=(const CdWriterWindowOpener&) = delete;

    // Given to every window opened from then on; the splits run on `queue`.
    void setRecordingSplitter(frmMainCD::RecordingSplitter splitter, operations::WorkQueue& queue) {
        splitter_ = std::move(splitter);
        workQueue_ = &queue;
    }
    void open();
    // The open window, or null.
    frmMainCD* window() const { return window_.data(); }

private:
    frmMainCD::WriterFactory createWriter_;
    CdServices services_;
    frmMainCD::RecordingPath currentRecordingPath_;
    frmMainCD::RecordingSplitter splitter_;
    operations::WorkQueue* workQueue_ = nullptr;
    QPointer<frmMainCD> window_;
};
