#include "app/Program.h"

#include "app/ClockSelection.h"
#include "app/LoudnessStripHost.h"
#include "app/RecordingLoudnessSource.h"
#include "app/frmMain.h"
#include "audio/editor/FfmpegAudioEditor.h"
#include "burn/CdWriterFactory.h"
#include "burn/TrackLengthCache.h"
#include "cdwriter/CdWriterHost.h"
#include "cdwriter/CdWriterWindowOpener.h"
#include "clip/DecoderDurationSource.h"
#include "export/ExportDialog.h"
#include "find/FindWindowOpener.h"
#include "index/ArchivePeakCache.h"
#include "index/ArchiveSettings.h"
#include "index/LoudnessSettings.h"
#include "marks/ArchiveMarksHost.h"
#include "marks/RetentionNotice.h"
#include "markwindows/CompilationExport.h"
#include "markwindows/MarkActions.h"
#include "markwindows/MarkStores.h"
#include "markwindows/MarkTracksToCd.h"
#include "markwindows/WaveformMarks.h"
#include "markwindows/frmMarkeringen.h"
#include "operations/SplitIntoClockTracks.h"
#include "operations/WorkQueue.h"
#include "platform/UserFolders.h"
#include "settings/ZendarcSettings.h"
#include "timeline/CachedDurationSource.h"
#include "ui/Clock.h"
#include "ui/MessageService.h"
#include "ui/MonthCalendar.h"

namespace {

// The archive rules: the recorder's retention in days and the silent-hour rule (minutes
// below a level in dBFS); a setting not given, or not usable, keeps its default.
ArchiveSettings::Reading archiveRules(const QString& settingsFile) {
    return ArchiveSettings::read(ZendarcSettings::read(settingsFile));
}

// The station's name for the proof of origin of an export, as the settings file has it now.
QString stationName(const QString& settingsFile) {
    return ZendarcSettings::read(settingsFile).station;
}

} // namespace

Program::Program(ProgramServices services)
    : services_(std::move(services)), workQueue_(std::make_unique<operations::WorkQueue>()),
      editor_(std::make_unique<FfmpegAudioEditor>()),
      decodedLengths_(std::make_unique<clip::DecoderDurationSource>()),
      lengths_(std::make_unique<timeline::CachedDurationSource>(*decodedLengths_)),
      trackLengths_(std::make_shared<TrackLengthCache>()) {
    const ArchiveSettings::Reading archiveSettings = archiveRules(services_.settingsFile);
    const ArchiveRules& rules = archiveSettings.rules;
    archive_ = std::make_unique<ArchiveMarksHost>(state_, cacheFolder(), rules, services_.clock,
                                                  services_.messages);
    retention_ = std::make_unique<RetentionNotice>(rules.retentionDays, rules.zone, services_.clock,
                                                   services_.messages);
    // "Stilte overslaan" hears as silence what the silent-hour rule counts as silence.
    editor_->setSilenceLevel(rules.hours.silenceLevelDb);
    // An indexed recording opens with its waveform from the index of the folder in use.
    editor_->setPeakCache(std::make_shared<ArchivePeakCache>(
        [archive = archive_.get()]() -> const ArchiveIndex* { return archive->index(); }));
    const auto currentRecordingPath = [this] { return state_.CurrentRecordingPath; };
    const auto recordingsFolder = [this] { return state_.RecordingsFolder; };
    cdWriterWindow_ = std::make_unique<CdWriterWindowOpener>(
        [settingsFile = services_.settingsFile, lengths = trackLengths_] {
            const ZendarcSettings settings = ZendarcSettings::read(settingsFile);
            return createCdWriter(settings.imageFolder, settings.station, lengths);
        },
        CdServices{services_.messages, services_.clock, services_.dialogs}, currentRecordingPath);
    cdWriterWindow_->setRecordingSplitter(&operations::splitRecordingIntoClockTracks, *workQueue_);
    loudness_ = std::make_unique<RecordingLoudnessSource>(
        [archive = archive_.get()]() -> const ArchiveIndex* { return archive->index(); },
        *workQueue_,
        [this](const QString& path, const LoudnessSeries& series) {
            mainWindow_->loudness().deliver(path, series);
        });
    const LoudnessSettings::Reading loudnessSettings =
        LoudnessSettings::read(ZendarcSettings::read(services_.settingsFile));
    findWindow_ = std::make_unique<FindWindowOpener>(FindWindowServices{
        services_.messages, services_.dialogs, services_.clock, *workQueue_, *lengths_,
        recordingsFolder, cacheFolder(), rules.retentionDays.value_or(0),
        [settingsFile = services_.settingsFile] { return stationName(settingsFile); },
        [this]() -> std::optional<operations::ClipSource> {
            const auto stretch = mainWindow_->clockSelection().current();
            if (!stretch)
                return std::nullopt;
            return operations::ClipSource::ofClock(stretch->from, stretch->to);
        },
        [this](const operations::FoundClip& hit) {
            mainWindow_->clockSelection().show(hit.fileName, hit.offset, hit.length);
        }});
    marks_ = std::make_unique<MarkStores>(
        MarkStores::Folders{[settingsFile = services_.settingsFile] {
                                return ZendarcSettings::read(settingsFile).marksFolder;
                            },
                            recordingsFolder, userDataFolder()},
        usermarks::MarkStore::Options{});
    markActions_ = std::make_unique<MarkActions>(MarkActionServices{
        *marks_, services_.messages, services_.dialogs, services_.clock, units::LocalClock()});
    archive_->setMoreText(
        [this](const QDate& date, int hour) { return marks_->countText(date, hour); });
    QObject::connect(marks_.get(), &MarkStores::changed, archive_.get(),
                     &ArchiveMarksHost::refreshMarks);
    compilation_ = std::make_unique<CompilationExport>(CompilationServices{
        services_.messages, services_.dialogs, *workQueue_, *lengths_, recordingsFolder,
        [settingsFile = services_.settingsFile] { return stationName(settingsFile); },
        services_.clock});
    markTracks_ = std::make_unique<MarkTracksToCd>(
        MarkTracksServices{services_.messages, *workQueue_, *lengths_, recordingsFolder,
                           [this](std::vector<operations::ClockTrackFiles> tracks) {
                               cdWriterWindow_->open();
                               if (frmMainCD* window = cdWriterWindow_->window())
                                   window->addTrackFiles(std::move(tracks));
                           }});
    mainWindow_ = std::make_unique<frmMain>(MainWindowServices{
        *editor_, services_.messages, services_.clock, services_.dialogs, state_,
        services_.settingsFile,
        [this, currentRecordingPath, recordingsFolder](QWidget* owner) {
            showExportDialog(owner, services_.dialogs, *editor_, currentRecordingPath,
                             services_.messages, *workQueue_, recordingsFolder,
                             EvidenceSettings{[settingsFile = services_.settingsFile] {
                                                  return stationName(settingsFile);
                                              },
                                              lengths_.get(),
                                              [this] { return services_.clock.now(); }});
        },
        [this] { cdWriterWindow_->open(); },
        [this, ignored = archiveSettings.ignored + loudnessSettings.ignored](
            MonthCalendar& calendar, const QList<LedPanel*>& panels) {
            archive_->attach(calendar, panels);
            // Said once, when the window first shows the marks those settings rule.
            if (!ignored.isEmpty() && !ignoredSettingsShown_) {
                ignoredSettingsShown_ = true;
                services_.messages.show(calendar.window(), ignored.join(u'\n'),
                                        QStringLiteral("Instellingen"), MessageIcon::Exclamation);
            }
        },
        lengths_.get(),
        [this](QWidget* owner, const QString& recordingPath) {
            return retention_->opened(owner, recordingPath);
        },
        [this](const QString& recordingPath) { return loudness_->seriesFor(recordingPath); },
        loudnessSettings.limits.targetLufs, loudnessSettings.limits.truePeakLimitDbtp,
        [this](QWidget* owner) { findWindow_->open(owner); },
        [this](QWidget*) { waveformMarks_->markSelection(); },
        [this](QWidget* owner) { showMarksList(owner); }});
    waveformMarks_ =
        new WaveformMarks(WaveformMarksServices{*editor_, *marks_, *markActions_,
                                                [this] { return mainWindow_->loadedClock(); }},
                          mainWindow_.get());
}

void Program::showMarksList(QWidget* owner) {
    if (!marksList_) {
        marksList_ = new frmMarkeringen(
            MarksListServices{*marks_, *markActions_, services_.messages, services_.clock,
                              [this](const usermarks::Mark& mark) {
                                  mainWindow_->showStretchOfClock(mark.from, mark.to);
                              },
                              [this](QWidget* list, const std::vector<usermarks::Mark>& marks) {
                                  compilation_->start(list, marks);
                              },
                              [this](QWidget* list, const std::vector<usermarks::Mark>& marks) {
                                  markTracks_->start(list, marks);
                              }},
            owner);
        marksList_->setAttribute(Qt::WA_DeleteOnClose);
    }
    marksList_->show();
    marksList_->raise();
    marksList_->activateWindow();
}

Program::~Program() {
    cdWriterWindow_.reset();
    delete marksList_.data();
    compilation_.reset();
    markTracks_.reset();
    mainWindow_.reset();
    loudness_.reset();
    editor_->setPeakCache(nullptr);
    archive_.reset();
}
