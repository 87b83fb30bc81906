#include "cdwriter/CdWriterWindowOpener.h"

CdWriterWindowOpener::CdWriterWindowOpener(frmMainCD::WriterFactory createWriter,
                                           CdServices services,
                                           frmMainCD::RecordingPath currentRecordingPath)
    : m_createWriter(std::move(createWriter)), m_services(services),
      m_currentRecordingPath(std::move(currentRecordingPath)) {}

CdWriterWindowOpener::~CdWriterWindowOpener() {
    delete m_window.data();
}

void CdWriterWindowOpener::open() {
    // A closed window deletes itself; it may still exist until the event loop runs.
    if (m_window && m_window->isUnloaded())
        m_window.clear();
    if (!m_window) {
        // Without a parent: the window has its own taskbar button.
        m_window = new frmMainCD(m_createWriter, m_services, m_currentRecordingPath);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        if (m_splitter)
            m_window->setRecordingSplitter(m_splitter);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
