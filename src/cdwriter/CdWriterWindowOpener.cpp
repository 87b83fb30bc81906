#include "cdwriter/CdWriterWindowOpener.h"

CdWriterWindowOpener::CdWriterWindowOpener(frmMainCD::WriterFactory createWriter,
                                           CdServices services,
                                           frmMainCD::RecordingPath currentRecordingPath)
    : createWriter_(std::move(createWriter)), services_(services),
      currentRecordingPath_(std::move(currentRecordingPath)) {}

CdWriterWindowOpener::~CdWriterWindowOpener() {
    delete window_.data();
}

void CdWriterWindowOpener::open() {
    // A closed window deletes itself; it may still exist until the event loop runs.
    if (window_ && window_->isUnloaded())
        window_.clear();
    if (!window_) {
        // Without a parent: the window has its own taskbar button.
        window_ = new frmMainCD(createWriter_, services_, currentRecordingPath_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        if (splitter_)
            window_->setRecordingSplitter(splitter_, *workQueue_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}
