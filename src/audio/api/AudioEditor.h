// The audio editor component as the windows see it: one loaded file, its waveform view,
// a selection, zoom, playback through the sound card and saving the selected part.
// All calls and signals run on the user-interface thread. A call that fails leaves the
// editor usable; callers that care read FormatDescription or the returned result.
#pragma once

#include "audio/api/AudioMark.h"
#include "audio/api/AudioSpan.h"
#include "result/Result.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <vector>

class QWidget;

class AudioEditor : public QObject {
    Q_OBJECT
public:
    // Play modes of Play().
    static constexpr int PlayNormal = 2;
    static constexpr int PlayLooped = 3;

    using QObject::QObject;
    ~AudioEditor() override = default;

    // The waveform view, owned by the editor; the hosting window puts it in its layout.
    virtual QWidget* view() = 0;

    // Opens the file at the full path without blocking the window. When the file opens
    // quickly, the call returns once it is opened and described; otherwise it returns true
    // while the open goes on, FormatDescription says so, and LoadFinished and
    // FormatDescriptionChanged follow. The waveform fills in afterwards. Loading another
    // file cancels the previous load. On failure the editor holds no file and
    // FormatDescription says why; the call returns false when the failure is known by then.
    virtual bool LoadFile(const QString& path) = 0;

    // Loads a span of clock time as one recording, asynchronously like LoadFile, with the
    // same signals. Its frame axis has one rate and channel count for the whole span (the
    // highest rate and the most channels among its files): part i lies at frames
    // [round(startNanos * rate / 1e9), round(endNanos * rate / 1e9)), resampled where its
    // file differs and padded with silence or cut to exactly that length; gaps are silence.
    // Positions, selection, playback, zoom and saving then work on that axis. An editor
    // that cannot load spans returns false.
    virtual bool LoadSpan(const AudioSpan& span) {
        Q_UNUSED(span);
        return false;
    }
    // Clock time of the loaded span's first frame; invalid while a single file is loaded.
    virtual QDateTime spanStart() const { return {}; }
    // Scrolls and zooms the view to show frames [startFrame, endFrame).
    virtual void setVisibleRange(qint64 startFrame, qint64 endFrame) {
        Q_UNUSED(startFrame);
        Q_UNUSED(endFrame);
    }

    // Mode PlayNormal plays the selection, or from the cursor to the end when nothing is
    // selected; PlayLooped repeats that range until Stop. Other modes are ignored.
    virtual void Play(int mode) = 0;
    // Harmless when nothing plays.
    virtual void Stop() = 0;

    // The speeds playback offers, slowest first, 1.0 being normal; the pitch stays at every
    // speed. setPlaybackSpeed takes one of them (another value is ignored), also while
    // playing: the change is heard at once, without a click, and the position stays that of
    // the sample being heard. An editor that plays at normal speed only offers just 1.0.
    virtual QList<double> playbackSpeeds() const { return {1.0}; }
    virtual double playbackSpeed() const { return 1.0; }
    virtual void setPlaybackSpeed(double speed) { Q_UNUSED(speed); }
    // With skipSilence on, playback passes over stretches longer than two seconds in which
    // the sound stays below the silence level (dBFS), keeping half a second of each, and the
    // position jumps with it. Also while playing.
    virtual bool skipsSilence() const { return false; }
    virtual void setSkipSilence(bool on) { Q_UNUSED(on); }
    virtual void setSilenceLevel(int levelDb) { Q_UNUSED(levelDb); }

    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomFull() = 0;

    // Writes the selected part as a WAV file to path. The component writes 16-bit PCM when
    // asPcm16 is true; format 1 is the PCM WAV container. Never leaves a partial file behind.
    // A failure names the problem for the user in Dutch, with the path or the system's words
    // in its detail for the log.
    virtual zendarc::Result<void> SaveSelectionAs(const QString& path, bool asPcm16,
                                                  int format) = 0;

    // View state and the two display elements: meanings are documented by the implementation.
    virtual int ViewState() const = 0;
    virtual void setViewState(int state) = 0;
    virtual int DisplayElementAMode() const = 0;
    virtual void setDisplayElementAMode(int mode) = 0;
    virtual int DisplayElementBMode() const = 0;
    virtual void setDisplayElementBMode(int mode) = 0;

    // A text on the loaded file's audio format, or on why it could not be opened. It may
    // change once the whole file has been read (the length is what decodes); then
    // FormatDescriptionChanged is emitted.
    virtual QString FormatDescription() const = 0;

    // Current play position, in sample frames of the loaded file.
    virtual qint64 Position() const = 0;
    // The value TimeDisplay::ShowTime expects for a position: milliseconds from the start.
    virtual qint64 ToDisplayTime(qint64 position) const = 0;

    // The selection in sample frames of the loaded file: start == end selects nothing and
    // marks the cursor. setSelection clamps to the file and, when nothing plays, moves the
    // play position to the start and emits PositionChanged. An editor that keeps no
    // selection reports 0 and 0 and ignores setSelection.
    virtual qint64 selectionStart() const { return 0; }
    virtual qint64 selectionEnd() const { return 0; }
    virtual void setSelection(qint64 startFrame, qint64 endFrame) {
        Q_UNUSED(startFrame);
        Q_UNUSED(endFrame);
    }
    // The frames [visibleStart, visibleEnd) the view shows; VisibleRangeChanged tells of a
    // change.
    virtual qint64 visibleStart() const { return 0; }
    virtual qint64 visibleEnd() const { return 0; }

    // The marks drawn on the waveform and its ruler, in place of those shown before; a range
    // as a band, a moment as a line. They stay on the frames given when another file or span
    // is loaded: the caller gives the marks of what it loads.
    virtual void setMarks(std::vector<AudioMark> marks) { Q_UNUSED(marks); }

    // The loaded file's sample rate, channels and frames; 0 without a file.
    virtual int sampleRate() const { return 0; }
    virtual int channelCount() const { return 0; }
    virtual qint64 frameCount() const { return 0; }

Q_SIGNALS:
    void PositionChanged();
    // Peak levels of what is being heard, 0 (silence) to 100 (full scale), per channel.
    void LevelChanged(int left, int right);
    void ViewToggleRequest();
    void FormatDescriptionChanged();
    void VisibleRangeChanged();
    // The selection or the cursor changed: in the view by the user, or by setSelection.
    void selectionChanged();
    // The user double-clicked the mark of that index in the list given to setMarks, or asked
    // for its menu (right button, menu key) at a point of the screen.
    void markActivated(int index);
    void markMenuRequested(int index, QPoint globalPosition);
    // The open started by LoadFile has ended: opened, or failed (FormatDescription says
    // why). Emitted once per LoadFile that is not superseded, before LoadFile returns
    // when the open was quick.
    void LoadFinished(bool opened);
};
