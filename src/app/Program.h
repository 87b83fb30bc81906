// The running program put together in one place: the audio editor, the state the windows
// share, the main window with every button wired (the export dialog behind the export
// button, the CD writer window on the writer built from the settings file behind the burn
// button). The start-up procedure builds it with the real message boxes, modal dialogs and
// clock; tests build the same program with recorded messages, scripted dialogs and a fixed
// clock.
#pragma once

#include "ui/AppState.h"

#include <QPointer>
#include <QString>
#include <memory>

class ArchiveMarksHost;
class CdWriterWindowOpener;
class Clock;
class DialogRunner;
class FfmpegAudioEditor;
class FindWindowOpener;
class MessageService;
class TrackLengthCache;
class RetentionNotice;
class RecordingLoudnessSource;
class frmMain;
class frmMarkeringen;
class CompilationExport;
class MarkActions;
class MarkTracksToCd;
class MarkStores;
class WaveformMarks;
class QWidget;

namespace clip {
class DecoderDurationSource;
}
namespace operations {
class WorkQueue;
}
namespace timeline {
class CachedDurationSource;
}

// How the program talks to the user and tells the time, and which settings file it reads.
struct ProgramServices {
    MessageService& messages;
    DialogRunner& dialogs;
    Clock& clock;
    QString settingsFile;
};

class Program {
public:
    explicit Program(ProgramServices services);
    // The CD writer window goes before the main window, both before the editor.
    ~Program();

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Built but not loaded: the caller runs its load steps and shows it.
    frmMain& mainWindow() { return *mainWindow_; }
    // The archive marks of the main window, with the index of the recordings folder.
    ArchiveMarksHost& archive() { return *archive_; }
    // The marks users put on the clock, of the recordings folder in use.
    MarkStores& marks() { return *marks_; }

private:
    ProgramServices services_;
    AppState state_;
    // The one queue of the long operations the windows start; it outlives them.
    std::unique_ptr<operations::WorkQueue> workQueue_;
    std::unique_ptr<FfmpegAudioEditor> editor_;
    // The recordings' lengths for "Ga naar tijd" and the proof of origin of an export.
    std::unique_ptr<clip::DecoderDurationSource> decodedLengths_;
    std::unique_ptr<timeline::CachedDurationSource> lengths_;
    std::unique_ptr<ArchiveMarksHost> archive_;
    // The frame counts behind the CD size estimate, kept for the run so a CD writer window
    // opened again knows the tracks counted before.
    std::shared_ptr<TrackLengthCache> trackLengths_;
    std::unique_ptr<RetentionNotice> retention_;
    std::unique_ptr<CdWriterWindowOpener> cdWriterWindow_;
    std::unique_ptr<RecordingLoudnessSource> loudness_;
    // The search by sound's window belongs to the main window; this only makes it.
    std::unique_ptr<FindWindowOpener> findWindow_;
    std::unique_ptr<MarkStores> marks_;
    std::unique_ptr<MarkActions> markActions_;
    std::unique_ptr<CompilationExport> compilation_;
    std::unique_ptr<MarkTracksToCd> markTracks_;
    std::unique_ptr<frmMain> mainWindow_;
    // Made with the main window, which owns it.
    WaveformMarks* waveformMarks_ = nullptr;
    QPointer<frmMarkeringen> marksList_;
    bool ignoredSettingsShown_ = false;

    void showMarksList(QWidget* owner);
};
