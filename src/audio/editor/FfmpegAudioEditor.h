// The audio editor on FFmpeg, libsndfile and Qt Multimedia.
//
// LoadFile opens the file on a thread of its own and waits a moment for it: a file that
// opens in that time is described when the call returns; otherwise the description says
// the file is being opened until FormatDescriptionChanged and LoadFinished report the
// outcome, and the window goes on meanwhile. The waveform fills in from background
// threads, and loading another file cancels the previous load. Zoomed in further than the
// peaks resolve, the view shows the samples, decoded for it on a thread. Positions are
// sample frames of the loaded file; ToDisplayTime gives milliseconds. FormatDescription
// gives the length the header promises until the waveform is complete, and then the
// length that decoded (FormatDescriptionChanged tells when). With a peak cache that knows
// the file as it is now, the waveform is complete when the open is (without decoding), and
// zoomed in further than the cached peaks resolve, the view shows decoded samples.
//
// Settings:
// - DisplayElementAMode: the time ruler above the waveform; DisplayElementBMode: the
//   information line below it (selection, cursor and the part in view). Both take the same
//   modes: 0 hidden, 1 positions in sample frames, 2 clock time hh:mm:ss.mmm, 3 clock time
//   with the sample frame in brackets. Any other value hides the element.
// - ViewState: 0 draws amplitudes linearly, 1 on a decibel scale down to -60 dB, so quiet
//   speech shows as clearly as music. Any other value is kept and draws linearly.
// - ViewToggleRequest is raised by a double click on the ruler or the information line.
//
// Levels are 0 to 100: the peak of what is heard over the last 40 ms, as a percentage of
// full scale. PositionChanged comes about 25 times a second while playing, and when a
// click moves the cursor. Playback runs at 0.5x to 3x with the pitch kept (FFmpeg's atempo)
// and can skip dead air; the position is always the source frame being heard.
//
// LoadSpan shows a span of clock time as one recording (see AudioEditor::LoadSpan): the
// ruler and the information line show the time of day, the information line the date too;
// gaps are drawn as gaps and file boundaries as thin marks. A file that cannot be opened
// becomes silence, named in the description. The waveform of the range given to
// setVisibleRange right after LoadSpan is decoded first.
#pragma once

#include "audio/api/AudioEditor.h"
#include "audio/decode/PlaybackPreparer.h"
#include "audio/editor/FileOpener.h"
#include "audio/editor/SelectionWriter.h"

#include <QAudioDevice>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Playback;
class SampleRangeLoader;
class WaveformView;

namespace audio {
struct SpanLayout;
class PeakBuilder;
class PeakCache;
class PeakStore;
struct PeakResult;
struct StreamInfo;
} // namespace audio

class FfmpegAudioEditor : public AudioEditor {
    Q_OBJECT
public:
    explicit FfmpegAudioEditor(QObject* parent = nullptr);
    ~FfmpegAudioEditor() override;

    QWidget* view() override;
    bool LoadFile(const QString& path) override;
    bool LoadSpan(const AudioSpan& span) override;
    QDateTime spanStart() const override { return spanStart_; }
    void setVisibleRange(qint64 startFrame, qint64 endFrame) override;
    void Play(int mode) override;
    void Stop() override;
    QList<double> playbackSpeeds() const override;
    double playbackSpeed() const override;
    void setPlaybackSpeed(double speed) override;
    bool skipsSilence() const override;
    void setSkipSilence(bool on) override;
    void setSilenceLevel(int levelDb) override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomFull() override;
    zendarc::Result<void> SaveSelectionAs(const QString& path, bool asPcm16, int format) override;
    int ViewState() const override { return viewState_; }
    void setViewState(int state) override;
    int DisplayElementAMode() const override { return displayElementAMode_; }
    void setDisplayElementAMode(int mode) override;
    int DisplayElementBMode() const override { return displayElementBMode_; }
    void setDisplayElementBMode(int mode) override;
    QString FormatDescription() const override { return description_; }
    qint64 visibleStart() const override;
    qint64 visibleEnd() const override;
    qint64 Position() const override;
    qint64 ToDisplayTime(qint64 position) const override;

    // Selection in frames; start == end selects nothing and puts the cursor there.
    void setSelection(qint64 startFrame, qint64 endFrame) override;
    void setMarks(std::vector<AudioMark> marks) override;
    qint64 selectionStart() const override;
    qint64 selectionEnd() const override;
    bool hasSelection() const;
    // Frames of the loaded file: an estimate from the header while the waveform fills in,
    // what decoded once it is complete. 0 without a file.
    qint64 frameCount() const override { return frames_; }
    int sampleRate() const override { return sampleRate_; }
    int channelCount() const override { return channels_; }
    bool isPlaying() const;
    // True once the whole waveform is in (and frameCount() final).
    bool peaksComplete() const { return peaksComplete_; }
    // Runs events until the waveform is complete; false on timeout.
    bool waitForPeaks(int timeoutMilliseconds);
    qint64 viewStart() const;
    qint64 viewEnd() const;
    WaveformView* waveformView() const;
    const Playback& playback() const { return *playback_; }
    std::shared_ptr<const audio::PeakStore> peaks() const { return peaks_; }
    // Where SaveSelectionAs writes its samples; libsndfile unless a test says otherwise.
    void setWriterFactory(std::function<std::unique_ptr<audio::PcmFileWriter>()> factory);
    // How LoadFile and the waveform's decoders open a file (AudioDecoder::open unless a
    // test says otherwise), and how long LoadFile waits for the open before it returns
    // with the file still being opened.
    void setOpenFunction(FileOpener::OpenFunction open);
    void setOpenWaitMilliseconds(int milliseconds);
    static constexpr int DefaultOpenWaitMilliseconds = 250;
    // The sound card playback goes to; the default output unless a test says otherwise.
    void setAudioOutput(const QAudioDevice& device);
    // Where LoadFile looks for the peaks of a file before it decodes them; none by default.
    void setPeakCache(std::shared_ptr<audio::PeakCache> cache);

Q_SIGNALS:
    void peaksReady();

private:
    void cancelLoad();
    void resetForLoad();
    bool loaded() const { return !path_.isEmpty() || span_ != nullptr; }
    // What an opener calls when it is done after LoadFile or LoadSpan has returned.
    std::function<void()> lateOpenFinished();
    bool openFinished(bool late);
    bool spanOpened(bool late);
    void startSpanPeaks();
    // What a peak builder reports to: a repaint of the view as peaks come in, and the end.
    struct PeakCallbacks {
        std::function<void()> progress;
        std::function<void(const audio::PeakResult&)> done;
    };
    PeakCallbacks peakCallbacks();
    // How the readers (playback, samples, saving) open what is loaded.
    audio::SourceOpener sourceOpener() const;
    void preparePlayback();
    bool takeCachedPeaks(const std::filesystem::path& file);
    void peaksFinished(const audio::PeakResult& result);
    void describe(bool damaged);
    void loadDetail(qint64 start, qint64 end);

    QPointer<WaveformView> view_;
    std::unique_ptr<Playback> playback_;
    audio::PlaybackPreparer preparer_;
    std::shared_ptr<audio::PeakStore> peaks_;
    std::unique_ptr<FileOpener> opener_;
    std::vector<std::unique_ptr<FileOpener>> retiredOpeners_;
    std::unique_ptr<audio::PeakBuilder> builder_;
    std::vector<std::unique_ptr<audio::PeakBuilder>> retired_;
    std::vector<std::unique_ptr<SampleRangeLoader>> detailLoaders_;
    std::unique_ptr<audio::StreamInfo> info_;
    std::function<std::unique_ptr<audio::PcmFileWriter>()> writerFactory_;
    FileOpener::OpenFunction openFunction_;
    std::shared_ptr<audio::PeakCache> peakCache_;
    int openWaitMilliseconds_ = DefaultOpenWaitMilliseconds;
    QString openingPath_;
    std::shared_ptr<std::atomic<bool>> repaintQueued_;
    QString path_;
    // The loaded span, null while a file is loaded, and the span still being opened.
    std::shared_ptr<const audio::SpanLayout> span_;
    AudioSpan openingSpan_;
    bool spanOpening_ = false;
    QDateTime spanStart_;
    int unreadableFiles_ = 0;
    int spanGaps_ = 0; // parts without a recording
    qint64 wantedViewStart_ = -1;
    qint64 wantedViewEnd_ = -1;
    QString description_;
    qint64 frames_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    qint64 position_ = 0;
    int generation_ = 0;
    bool peaksComplete_ = false;
    bool saving_ = false;
    int viewState_ = 0;
    int displayElementAMode_ = 2;
    int displayElementBMode_ = 3;
};
