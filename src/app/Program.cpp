#include "app/Program.h"

#include "app/frmMain.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "burn/CdWriterFactory.h"
#include "burn/TrackLengthCache.h"
#include "cdwriter/CdWriterHost.h"
#include "cdwriter/CdWriterWindowOpener.h"
#include "clip/ClockTracks.h"
#include "clip/DecoderDurationSource.h"
#include "export/ExportDialog.h"
#include "index/ArchivePeakCache.h"
#include "index/ArchiveSettings.h"
#include "marks/ArchiveMarksHost.h"
#include "marks/RetentionNotice.h"
#include "platform/UserFolders.h"
#include "settings/IniFile.h"
#include "timeline/CachedDurationSource.h"
#include "ui/Clock.h"

namespace {

// The archive rules of section Archive: the recorder's retention in days and the
// silent-hour rule (minutes below a level in dBFS); a missing key keeps its default.
ArchiveRules archiveRules(const QString& settingsFile) {
    IniFile ini;
    ini.setFile(settingsFile);
    ini.setSection(QStringLiteral("Archive"));
    const auto value = [&ini](const QString& key) {
        ini.setKey(key);
        return ini.value();
    };
    return ArchiveSettings::rules(value(QStringLiteral("RetentionDays")),
                                  value(QStringLiteral("SilenceMinutes")),
                                  value(QStringLiteral("SilenceLevel")));
}

// The station's name for the proof of origin of an export, section Station, key Name.
QString stationName(const QString& settingsFile) {
    IniFile ini;
    ini.setFile(settingsFile);
    ini.setSection(QStringLiteral("Station"));
    ini.setKey(QStringLiteral("Name"));
    return ini.value();
}

// The folder of the virtual recorder, section CDWriter, key ImageFolder.
QString imageFolder(const QString& settingsFile) {
    IniFile ini;
    ini.setFile(settingsFile);
    ini.setSection(QStringLiteral("CDWriter"));
    ini.setKey(QStringLiteral("ImageFolder"));
    return ini.value();
}

} // namespace

Program::Program(ProgramServices services)
    : m_services(std::move(services)), m_editor(std::make_unique<FfmpegAudioEditor>()),
      m_decodedLengths(std::make_unique<clip::DecoderDurationSource>()),
      m_lengths(std::make_unique<timeline::CachedDurationSource>(*m_decodedLengths)),
      m_trackLengths(std::make_shared<TrackLengthCache>()) {
    const ArchiveRules rules = archiveRules(m_services.settingsFile);
    m_archive = std::make_unique<ArchiveMarksHost>(m_state, cacheFolder(), rules, m_services.clock,
                                                   m_services.messages);
    m_retention = std::make_unique<RetentionNotice>(rules.retentionDays, rules.zone,
                                                    m_services.clock, m_services.messages);
    // An indexed recording opens with its waveform from the index of the folder in use.
    m_editor->setPeakCache(std::make_shared<ArchivePeakCache>(
        [archive = m_archive.get()]() -> const ArchiveIndex* { return archive->index(); }));
    const auto currentRecordingPath = [this] { return m_state.CurrentRecordingPath; };
    const auto recordingsFolder = [this] { return m_state.RecordingsFolder; };
    m_cdWriterWindow = std::make_unique<CdWriterWindowOpener>(
        [settingsFile = m_services.settingsFile, lengths = m_trackLengths] {
            return createCdWriter(imageFolder(settingsFile), stationName(settingsFile), lengths);
        },
        CdServices{m_services.messages, m_services.clock, m_services.dialogs},
        currentRecordingPath);
    m_cdWriterWindow->setRecordingSplitter(&clip::splitRecording);
    m_mainWindow = std::make_unique<frmMain>(MainWindowServices{
        *m_editor, m_services.messages, m_services.clock, m_services.dialogs, m_state,
        m_services.settingsFile,
        [this, currentRecordingPath, recordingsFolder](QWidget* owner) {
            showExportDialog(owner, m_services.dialogs, *m_editor, currentRecordingPath,
                             m_services.messages, recordingsFolder,
                             EvidenceSettings{[settingsFile = m_services.settingsFile] {
                                                  return stationName(settingsFile);
                                              },
                                              m_lengths.get(),
                                              [this] { return m_services.clock.now(); }});
        },
        [this] { m_cdWriterWindow->open(); },
        [this](MonthCalendar& calendar, const QList<LedPanel*>& panels) {
            m_archive->attach(calendar, panels);
        },
        m_lengths.get(),
        [this](QWidget* owner, const QString& recordingPath) {
            return m_retention->opened(owner, recordingPath);
        }});
}

Program::~Program() {
    m_cdWriterWindow.reset();
    m_mainWindow.reset();
    m_editor->setPeakCache(nullptr);
    m_archive.reset();
}
