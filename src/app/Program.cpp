#include "Program.h"

#include "CdWriterFactory.h"
#include "CdWriterHost.h"
#include "CdWriterWindowOpener.h"
#include "ExportDialog.h"
#include "FfmpegAudioEditor.h"
#include "frmMain.h"

Program::Program(ProgramServices services)
    : m_services(std::move(services)), m_editor(std::make_unique<FfmpegAudioEditor>()) {
    const auto currentRecordingPath = [this] { return m_state.CurrentRecordingPath; };
    m_cdWriterWindow = std::make_unique<CdWriterWindowOpener>(
        [settingsFile = m_services.settingsFile] { return createCdWriter(settingsFile); },
        CdServices{m_services.messages, m_services.clock, m_services.dialogs},
        currentRecordingPath);
    m_mainWindow = std::make_unique<frmMain>(
        MainWindowServices{*m_editor, m_services.messages, m_services.clock, m_services.dialogs,
                           m_state, m_services.settingsFile,
                           [this, currentRecordingPath](QWidget* owner) {
                               showExportDialog(owner, m_services.dialogs, *m_editor,
                                                currentRecordingPath, m_services.messages);
                           },
                           [this] { m_cdWriterWindow->open(); }});
}

Program::~Program() {
    m_cdWriterWindow.reset();
    m_mainWindow.reset();
}
