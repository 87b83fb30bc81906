#include "audio/editor/FfmpegAudioEditor.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PeakBuilder.h"
#include "audio/decode/PeakCache.h"
#include "audio/decode/PeakStore.h"
#include "audio/decode/SpanSource.h"
#include "audio/editor/FileOpener.h"
#include "audio/editor/FormatText.h"
#include "audio/editor/Playback.h"
#include "audio/editor/SampleRangeLoader.h"
#include "audio/editor/WaveformView.h"
#include "files/FileNames.h"
#include "result/FailureLog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <map>
#include <optional>
#include <thread>
#include <utility>

FfmpegAudioEditor::FfmpegAudioEditor(QObject* parent)
    : AudioEditor(parent), view_(new WaveformView), playback_(std::make_unique<Playback>()),
      writerFactory_(audio::makeSndfileWriter), openFunction_(audio::AudioDecoder::open),
      repaintQueued_(std::make_shared<std::atomic<bool>>(false)) {
    view_->setRulerMode(displayElementAMode_);
    view_->setInfoMode(displayElementBMode_);
    connect(view_, &WaveformView::viewToggleRequested, this, &AudioEditor::ViewToggleRequest);
    connect(view_, &WaveformView::detailWanted, this, &FfmpegAudioEditor::loadDetail);
    connect(view_, &WaveformView::viewRangeChanged, this, &AudioEditor::VisibleRangeChanged);
    connect(view_, &WaveformView::markActivated, this, &AudioEditor::markActivated);
    connect(view_, &WaveformView::markMenuRequested, this, &AudioEditor::markMenuRequested);
    connect(view_, &WaveformView::selectionChanged, this, [this] {
        if (!playback_->isPlaying()) {
            position_ = view_->cursor();
            Q_EMIT PositionChanged();
        }
        preparePlayback();
        Q_EMIT selectionChanged();
    });
    connect(playback_.get(), &Playback::positionChanged, this, [this](qint64 frame) {
        position_ = frame;
        if (view_)
            view_->setPlayPosition(frame);
        Q_EMIT PositionChanged();
    });
    connect(playback_.get(), &Playback::levelChanged, this, &AudioEditor::LevelChanged);
    connect(playback_.get(), &Playback::finished, this, &FfmpegAudioEditor::preparePlayback);
}

// The threads go first, while the members their callbacks reach through this still exist;
// resetting an opener joins its thread. Calls they had already queued are dropped by Qt together
// with the receiving object.
FfmpegAudioEditor::~FfmpegAudioEditor() {
    playback_->stop();
    opener_.reset();
    retiredOpeners_.clear();
    builder_.reset();
    retired_.clear();
    detailLoaders_.clear();
    // The hosting window may have taken the view into its own widget tree and deleted it.
    delete view_.data();
}

qint64 FfmpegAudioEditor::visibleStart() const {
    return view_ ? view_->viewStart() : 0;
}

qint64 FfmpegAudioEditor::visibleEnd() const {
    return view_ ? view_->viewEnd() : 0;
}

QWidget* FfmpegAudioEditor::view() {
    return view_;
}

WaveformView* FfmpegAudioEditor::waveformView() const {
    return view_;
}

// Makes the current load stale without waiting for its threads. Destroying a FileOpener joins its
// thread, which would hold up the window during a slow open, so a running opener or builder is
// cancelled and parked in a retired list, to be erased by a later call that finds it finished.
void FfmpegAudioEditor::cancelLoad() {
    // Callbacks compare the number they captured with this one: a call queued under 4 does nothing
    // once the value is 5.
    ++generation_;
    for (const auto& loader : detailLoaders_)
        loader->cancel();
    std::erase_if(retired_, [](const auto& builder) { return builder->finished(); });
    if (builder_) {
        builder_->cancel();
        retired_.push_back(std::move(builder_));
    }
    std::erase_if(retiredOpeners_, [](const auto& opener) { return opener->finished(); });
    if (opener_) {
        opener_->cancel();
        retiredOpeners_.push_back(std::move(opener_));
    }
}

void FfmpegAudioEditor::resetForLoad() {
    playback_->stop();
    preparer_.clear();
    cancelLoad();
    path_.clear();
    span_.reset();
    spanOpening_ = false;
    openingSpan_ = {};
    spanStart_ = {};
    unreadableFiles_ = 0;
    spanGaps_ = 0;
    wantedViewStart_ = wantedViewEnd_ = -1;
    frames_ = 0;
    sampleRate_ = 0;
    channels_ = 0;
    position_ = 0;
    peaksComplete_ = false;
    peaks_.reset();
    info_.reset();
    if (view_)
        view_->clear();
}

// Returns true as well when the file is still being opened after the wait; then only LoadFinished
// tells whether it worked. On a quick open the return value is the outcome itself, and
// LoadFinished has been emitted before the call returns.
bool FfmpegAudioEditor::LoadFile(const QString& path) {
    resetForLoad();
    opener_ =
        std::make_unique<FileOpener>(FileNames::toLocal(path), openFunction_, lateOpenFinished());
    openingPath_ = path;
    // A file that opens at once is described before the call returns; the window waits no
    // longer than this for one that does not.
    if (opener_->waitFor(openWaitMilliseconds_))
        return openFinished(false);
    description_ = QStringLiteral("Het bestand wordt geopend ...");
    return true;
}

std::function<void()> FfmpegAudioEditor::lateOpenFinished() {
    // Runs on the opener's thread; the outcome is taken on the user-interface thread, unless
    // another load has started meanwhile.
    const int generation = generation_;
    return [this, generation] {
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                // The opener also calls back when its result was taken within the wait.
                // openFinished has then moved opener_ away, so the null test keeps the same result
                // from being handled twice.
                if (generation == generation_ && opener_)
                    openFinished(true);
            },
            Qt::QueuedConnection);
    };
}

bool FfmpegAudioEditor::LoadSpan(const AudioSpan& span) {
    resetForLoad();
    if (span.parts.empty()) {
        description_ = QStringLiteral("Er is geen opname in de gekozen tijd.");
        Q_EMIT LoadFinished(false);
        return false;
    }
    // Each file is opened once, in order of first appearance, however many parts use it; a part
    // with an empty path is a gap and adds none. Parts A, gap, B, A give the files A, B.
    // spanOpened counts on exactly this order.
    std::vector<std::filesystem::path> files;
    for (const AudioSpanPart& part : span.parts) {
        const std::filesystem::path file = FileNames::toPath(part.path);
        if (!part.path.isEmpty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    opener_ = std::make_unique<FileOpener>(files, openFunction_, lateOpenFinished());
    openingSpan_ = span;
    spanOpening_ = true;
    spanStart_ = span.start;
    if (opener_->waitFor(openWaitMilliseconds_))
        return openFinished(false);
    description_ = QStringLiteral("De opnamen worden geopend ...");
    return true;
}

bool FfmpegAudioEditor::spanOpened(bool late) {
    const FileOpener::Result result = opener_->result();
    retiredOpeners_.push_back(std::move(opener_));
    spanOpening_ = false;
    const AudioSpan span = std::exchange(openingSpan_, AudioSpan{});
    const std::vector<zendarc::Result<OpenedFile>>& files = result->files;
    std::map<std::filesystem::path, const zendarc::Result<OpenedFile>*> opened;
    {
        std::size_t index = 0;
        for (const AudioSpanPart& part : span.parts) {
            const std::filesystem::path file = FileNames::toPath(part.path);
            if (part.path.isEmpty() || opened.contains(file) || index >= files.size())
                continue;
            const zendarc::Result<OpenedFile>& one = files[index++];
            opened[file] = &one;
            if (!one)
                zendarc::logFailure(one.failure());
        }
    }
    std::vector<audio::SpanPiece> pieces;
    std::vector<std::filesystem::path> unreadable;
    int gaps = 0;
    for (const AudioSpanPart& part : span.parts) {
        audio::SpanPiece piece;
        piece.firstFrame = part.firstFrame;
        piece.endFrame = part.endFrame;
        piece.startNanos = part.startNanos;
        piece.endNanos = part.endNanos;
        const std::filesystem::path file = FileNames::toPath(part.path);
        const auto found = opened.find(file);
        if (!part.path.isEmpty() && found != opened.end() && found->second->ok()) {
            const OpenedFile& one = found->second->value();
            piece.file = file;
            piece.fileRate = one.info->sampleRate;
            piece.fileChannels = one.info->channels;
            piece.exactSeekDecodesFromStart = one.exactSeekDecodesFromStart;
        } else if (!part.path.isEmpty()) {
            if (std::find(unreadable.begin(), unreadable.end(), file) == unreadable.end())
                unreadable.push_back(file);
        } else {
            ++gaps;
        }
        pieces.push_back(std::move(piece));
    }
    auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(std::move(pieces)));
    span_ = layout;
    unreadableFiles_ = static_cast<int>(unreadable.size());
    spanGaps_ = gaps;
    sampleRate_ = layout->sampleRate;
    channels_ = layout->channels;
    frames_ = layout->frames();
    describe(false);

    peaks_ = std::make_shared<audio::PeakStore>(channels_);
    if (view_) {
        view_->setSource(peaks_, frames_, sampleRate_, channels_);
        std::vector<qint64> boundaries;
        std::vector<std::pair<qint64, qint64>> silent;
        for (std::size_t i = 0; i < layout->pieces.size(); ++i) {
            const qint64 start = layout->pieceStart(i, sampleRate_);
            const qint64 end = layout->pieceStart(i + 1, sampleRate_);
            if (i > 0 && (boundaries.empty() || boundaries.back() != start))
                boundaries.push_back(start);
            if (layout->pieces[i].file.empty() && end > start)
                silent.emplace_back(start, end);
        }
        view_->setSpanMarks(spanStart_, std::move(boundaries), std::move(silent));
        if (wantedViewEnd_ > wantedViewStart_)
            view_->setViewRange(wantedViewStart_, wantedViewEnd_);
    }
    // The builder starts once the caller had the chance to say which part it shows.
    const int generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == generation_)
                startSpanPeaks();
        },
        Qt::QueuedConnection);
    if (late)
        Q_EMIT FormatDescriptionChanged();
    Q_EMIT LoadFinished(true);
    return true;
}

FfmpegAudioEditor::PeakCallbacks FfmpegAudioEditor::peakCallbacks() {
    // Both run on builder threads; what they ask of the view and the editor is queued to the
    // user-interface thread, and dropped when another load has started meanwhile.
    const int generation = generation_;
    const auto repaintQueued = repaintQueued_;
    auto progress = [this, repaintQueued, generation] {
        // At most one repaint is queued at a time, however often the builder reports progress.
        if (repaintQueued->exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, repaintQueued, generation] {
                // Cleared before the generation test because the flag is shared by successive
                // loads: a stale call that left it set would block the repaints of the next load.
                // Clearing it before the update lets peaks that come in later queue a new one.
                repaintQueued->store(false);
                if (generation == generation_ && view_)
                    view_->update();
            },
            Qt::QueuedConnection);
    };
    auto done = [this, generation](const audio::PeakResult& peaks) {
        // The result is copied into the queued call, which runs after the builder's callback may
        // have returned.
        QMetaObject::invokeMethod(
            this,
            [this, generation, peaks] {
                if (generation == generation_)
                    peaksFinished(peaks);
            },
            Qt::QueuedConnection);
    };
    return {std::move(progress), std::move(done)};
}

// Runs from the event queue after spanOpened. The visible range goes along as the part to do
// first; without a view that is the whole span.
void FfmpegAudioEditor::startSpanPeaks() {
    if (!span_ || builder_)
        return;
    auto [progress, done] = peakCallbacks();
    const qint64 first = view_ ? view_->viewStart() : 0;
    const qint64 end = view_ ? view_->viewEnd() : frames_;
    builder_ = std::make_unique<audio::PeakBuilder>(sourceOpener(), sampleRate_, frames_, peaks_,
                                                    progress, done, first, end);
}

audio::SourceOpener FfmpegAudioEditor::sourceOpener() const {
    if (span_)
        return audio::SpanSource::opener(span_, openFunction_);
    return audio::fileSource(FileNames::toLocal(path_));
}

// Playback of a file is made ready where it would start, off the window's thread, so that
// Play waits neither for the open nor for the seek, which for an MP3 reads through the file up
// to the position. A span positions its pieces only as it reads: nothing to make ready there.
void FfmpegAudioEditor::preparePlayback() {
    if (path_.isEmpty() || !view_)
        return;
    preparer_.prepare(path_.toStdString(), sourceOpener(), view_->selectionStart());
}

// The range is remembered even when nothing is loaded yet, for spanOpened to apply. It must be
// given after LoadSpan, since resetForLoad forgets it.
void FfmpegAudioEditor::setVisibleRange(qint64 startFrame, qint64 endFrame) {
    wantedViewStart_ = startFrame;
    wantedViewEnd_ = endFrame;
    if (view_ && loaded())
        view_->setViewRange(startFrame, endFrame);
}

bool FfmpegAudioEditor::openFinished(bool late) {
    if (spanOpening_)
        return spanOpened(late);
    const FileOpener::Result result = opener_->result();
    retiredOpeners_.push_back(std::move(opener_));
    const QString path = std::exchange(openingPath_, QString());
    if (!result) {
        description_ = zendarc::reportFailure(result.failure());
        if (late)
            Q_EMIT FormatDescriptionChanged();
        Q_EMIT LoadFinished(false);
        return false;
    }
    const std::filesystem::path file = FileNames::toPath(path);
    info_ = std::make_unique<audio::StreamInfo>(*result->file.info);
    path_ = path;
    sampleRate_ = info_->sampleRate;
    channels_ = info_->channels;
    const audio::LengthEstimate estimate = audio::estimateLength(*info_);
    frames_ = estimate.frames;
    description_ = audio::describeFormat(*info_, frames_, estimate.shorterThanClaimed);

    peaks_ = std::make_shared<audio::PeakStore>(channels_);
    const bool cached = takeCachedPeaks(file);
    if (view_)
        view_->setSource(peaks_, frames_, sampleRate_, channels_);
    preparePlayback();
    if (cached) {
        if (late)
            Q_EMIT FormatDescriptionChanged();
        Q_EMIT LoadFinished(true);
        Q_EMIT peaksReady();
        return true;
    }

    auto [progress, done] = peakCallbacks();
    builder_ = std::make_unique<audio::PeakBuilder>(file, *info_, frames_, peaks_, progress, done,
                                                    0, openFunction_);
    if (late)
        Q_EMIT FormatDescriptionChanged();
    Q_EMIT LoadFinished(true);
    return true;
}

// On a miss or a poor fit it returns false with peaks_ and frames_ untouched, and openFinished
// starts a builder as usual.
bool FfmpegAudioEditor::takeCachedPeaks(const std::filesystem::path& file) {
    if (!peakCache_)
        return false;
    const audio::StreamShape shape{frames_, channels_, sampleRate_};
    const std::optional<audio::StoredPeaks> stored = peakCache_->find(file, shape);
    if (!stored || !audio::storedPeaksFit(*stored, shape, info_->knownFrames >= 0))
        return false;
    // The stored values of all channels are in one array, so its size is divided by the channel
    // count: 2000 values for 2 channels make 1000 per channel.
    peaks_->assignCoarse(stored->peaks.data(),
                         stored->peaks.size() / static_cast<std::size_t>(channels_),
                         stored->bucketFrames, stored->frames);
    frames_ = stored->frames;
    peaksComplete_ = true;
    describe(stored->damaged);
    return true;
}

void FfmpegAudioEditor::loadDetail(qint64 start, qint64 end) {
    if (!loaded())
        return;
    // Only the newest request matters; older ones stop and are collected later.
    for (const auto& loader : detailLoaders_)
        loader->cancel();
    // Cancelled loaders stay in the list until they report that they are finished; a later request
    // erases them.
    std::erase_if(detailLoaders_, [](const auto& loader) { return loader->finished(); });
    const int generation = generation_;
    detailLoaders_.push_back(std::make_unique<SampleRangeLoader>(
        sourceOpener(), start, end,
        [this, generation](std::int64_t first, std::vector<std::int16_t> samples) {
            // The inner lambda is mutable so that the samples can be moved on to the view; in a
            // constant lambda std::move would copy them.
            QMetaObject::invokeMethod(
                this,
                [this, generation, first, samples = std::move(samples)]() mutable {
                    if (generation == generation_ && view_)
                        view_->setDetail(first, std::move(samples));
                },
                Qt::QueuedConnection);
        }));
}

// Replaces the estimated length by the decoded one. A cancelled result leaves everything as it
// was. The members are set before the signals, so a slot that asks for the length or the
// description gets the final ones.
void FfmpegAudioEditor::peaksFinished(const audio::PeakResult& result) {
    if (result.cancelled)
        return;
    peaksComplete_ = true;
    frames_ = result.frames;
    if (view_) {
        view_->setFrameCount(frames_);
        view_->update();
    }
    describe(result.damaged);
    Q_EMIT FormatDescriptionChanged();
    Q_EMIT peaksReady();
}

void FfmpegAudioEditor::describe(bool damaged) {
    if (span_) {
        // Counts the distinct readable files. Pieces of unreadable files have an empty file here
        // and are reported through unreadableFiles_.
        std::vector<std::filesystem::path> files;
        for (const audio::SpanPiece& piece : span_->pieces)
            if (!piece.file.empty() &&
                std::find(files.begin(), files.end(), piece.file) == files.end())
                files.push_back(piece.file);
        description_ = audio::describeSpan(static_cast<int>(files.size()), spanGaps_,
                                           unreadableFiles_, sampleRate_, channels_, frames_);
        if (damaged)
            description_ += QStringLiteral(" (beschadigd: niet alles kon gelezen worden)");
        return;
    }
    // A file that went away or became unreadable after it was opened is said to be so,
    // not described as a file of no length that is cut off and damaged.
    if (damaged || frames_ == 0) {
        const std::string problem = audio::fileProblemReason(FileNames::toLocal(path_));
        // An empty reason means no problem was found with the file itself, and the normal
        // description follows, with the damage added to it.
        if (!problem.empty()) {
            description_ = QStringLiteral("Het bestand kan niet meer gelezen worden: ") +
                           QString::fromStdString(problem) + QLatin1Char('.');
            return;
        }
    }
    description_ =
        audio::describeFormat(*info_, frames_, audio::holdsLessThanClaimed(*info_, frames_));
    if (damaged)
        description_ += QStringLiteral(" (beschadigd: niet alles kon gelezen worden)");
}

void FfmpegAudioEditor::Play(int mode) {
    if (!loaded() || (mode != PlayNormal && mode != PlayLooped))
        return;
    qint64 start = view_ ? view_->selectionStart() : 0;
    qint64 end = view_ && view_->hasSelection() ? view_->selectionEnd() : -1;
    if (end < 0 && peaksComplete_ && start >= frames_)
        return;
    if (end >= 0 && end <= start)
        return;
    const audio::SourceOpener source =
        span_ ? sourceOpener() : preparer_.take(path_.toStdString(), start, sourceOpener());
    if (playback_->start(source, start, end, mode == PlayLooped)) {
        position_ = start;
        if (view_)
            view_->setPlayPosition(start);
        Q_EMIT PositionChanged();
    }
}

void FfmpegAudioEditor::Stop() {
    playback_->stop();
    preparePlayback();
}

QList<double> FfmpegAudioEditor::playbackSpeeds() const {
    return {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
}

double FfmpegAudioEditor::playbackSpeed() const {
    return playback_->settings().speed;
}

void FfmpegAudioEditor::setPlaybackSpeed(double speed) {
    if (!playbackSpeeds().contains(speed))
        return;
    audio::PlaybackSettings settings = playback_->settings();
    settings.speed = speed;
    playback_->setSettings(settings);
}

bool FfmpegAudioEditor::skipsSilence() const {
    return playback_->settings().skipSilence;
}

void FfmpegAudioEditor::setSkipSilence(bool on) {
    audio::PlaybackSettings settings = playback_->settings();
    settings.skipSilence = on;
    playback_->setSettings(settings);
}

void FfmpegAudioEditor::setSilenceLevel(int levelDb) {
    audio::PlaybackSettings settings = playback_->settings();
    settings.silenceLevelDb = levelDb;
    playback_->setSettings(settings);
}

bool FfmpegAudioEditor::isPlaying() const {
    return playback_->isPlaying();
}

void FfmpegAudioEditor::ZoomIn() {
    if (view_)
        view_->zoomIn();
}

void FfmpegAudioEditor::ZoomOut() {
    if (view_)
        view_->zoomOut();
}

void FfmpegAudioEditor::ZoomFull() {
    if (view_)
        view_->zoomFull();
}

zendarc::Result<void> FfmpegAudioEditor::SaveSelectionAs(const QString& path, bool asPcm16,
                                                         int format) {
    if (!loaded() && (!openingPath_.isEmpty() || spanOpening_))
        return zendarc::Failure{"De opname wordt nog geopend; probeer het zo opnieuw.", {}};
    if (!loaded())
        return zendarc::Failure{"Er is geen opname geladen.", {}};
    if (!asPcm16 || format != 1)
        return zendarc::Failure{"Alleen 16-bit PCM WAV kan bewaard worden.", {}};
    if (!hasSelection())
        return zendarc::Failure{
            "Er is niets geselecteerd: selecteer eerst een gedeelte van de opname.", {}};
    if (saving_)
        return zendarc::Failure{"Er wordt al een gedeelte bewaard.", {}};
    saving_ = true;
    const audio::SourceOpener source = sourceOpener();
    const std::filesystem::path target = FileNames::toPath(path);
    const qint64 start = selectionStart();
    const qint64 end = selectionEnd();
    std::unique_ptr<audio::PcmFileWriter> writer = writerFactory_();
    std::optional<audio::SaveOutcome> outcome;
    QEventLoop loop;
    std::atomic<bool> done{false};
    // The user-interface thread keeps painting and playing while the part is written;
    // user input waits until the save is over.
    std::thread worker([&] {
        outcome.emplace(audio::saveRange(source, start, end, target, *writer));
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    saving_ = false;
    if (!outcome->ok())
        return outcome->failure();
    return {};
}

void FfmpegAudioEditor::setViewState(int state) {
    viewState_ = state;
    if (view_)
        view_->setScale(state == 1 ? WaveformView::Decibels : WaveformView::Linear);
}

void FfmpegAudioEditor::setDisplayElementAMode(int mode) {
    displayElementAMode_ = mode;
    if (view_)
        view_->setRulerMode(mode);
}

void FfmpegAudioEditor::setDisplayElementBMode(int mode) {
    displayElementBMode_ = mode;
    if (view_)
        view_->setInfoMode(mode);
}

// position_ is only as recent as the last positionChanged signal, so the playback is asked
// directly while it runs.
qint64 FfmpegAudioEditor::Position() const {
    return playback_->isPlaying() ? playback_->position() : position_;
}

qint64 FfmpegAudioEditor::ToDisplayTime(qint64 position) const {
    // Multiplying first keeps the fraction of a second: 22050 frames at 44100 Hz give 500, where
    // dividing first would give 0. Without a recording the rate is 0 and so is the result.
    return sampleRate_ > 0 ? position * 1000 / sampleRate_ : 0;
}

void FfmpegAudioEditor::setSelection(qint64 startFrame, qint64 endFrame) {
    if (!view_)
        return;
    view_->setSelection(startFrame, endFrame);
    if (!playback_->isPlaying()) {
        position_ = view_->cursor();
        Q_EMIT PositionChanged();
    }
    preparePlayback();
    Q_EMIT selectionChanged();
}

void FfmpegAudioEditor::setMarks(std::vector<AudioMark> marks) {
    if (view_)
        view_->setMarks(std::move(marks));
}

qint64 FfmpegAudioEditor::selectionStart() const {
    return view_ ? view_->selectionStart() : 0;
}
qint64 FfmpegAudioEditor::selectionEnd() const {
    return view_ ? view_->selectionEnd() : 0;
}
bool FfmpegAudioEditor::hasSelection() const {
    return view_ && view_->hasSelection();
}
qint64 FfmpegAudioEditor::viewStart() const {
    return view_ ? view_->viewStart() : 0;
}
qint64 FfmpegAudioEditor::viewEnd() const {
    return view_ ? view_->viewEnd() : 0;
}

// Returns false at once when nothing is loaded or being opened, and stops early when an open
// fails. With a timeout of 0 it reports the present state without running events.
bool FfmpegAudioEditor::waitForPeaks(int timeoutMilliseconds) {
    if (!loaded() && openingPath_.isEmpty() && !spanOpening_)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!peaksComplete_ && (loaded() || !openingPath_.isEmpty() || spanOpening_) &&
           timer.elapsed() < timeoutMilliseconds) {
        QEventLoop loop;
        // Wakes the loop at least every 20 ms or so to test the conditions and the timeout again,
        // since a failed open does not raise peaksReady.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        connect(this, &FfmpegAudioEditor::peaksReady, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return peaksComplete_;
}

void FfmpegAudioEditor::setWriterFactory(
    std::function<std::unique_ptr<audio::PcmFileWriter>()> factory) {
    writerFactory_ = std::move(factory);
}

// An opener gets its own copy, so a change counts for later loads and not for an open that is
// under way.
void FfmpegAudioEditor::setOpenFunction(FileOpener::OpenFunction open) {
    openFunction_ = std::move(open);
}

void FfmpegAudioEditor::setAudioOutput(const QAudioDevice& device) {
    playback_->setDevice(device);
}

// Consulted when a file has been opened, so it must be set before the load. A null cache means the
// peaks are decoded.
void FfmpegAudioEditor::setPeakCache(std::shared_ptr<audio::PeakCache> cache) {
    peakCache_ = std::move(cache);
}

void FfmpegAudioEditor::setOpenWaitMilliseconds(int milliseconds) {
    openWaitMilliseconds_ = milliseconds;
}
