#include "audio/editor/Playback.h"

#include "audio/decode/AudioDecoder.h"
#include "files/FileNames.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int ChunkMilliseconds = 10;
constexpr int QueueMilliseconds = 400;
constexpr int RetiredSinkMilliseconds = 2000;
constexpr int LevelWindowMilliseconds = 40;

// The clamp matters: float samples may exceed full scale, and the 16-bit value -32768 divided by
// 32767 is just over 1.
int levelOf(float peak) {
    return std::clamp(static_cast<int>(std::lround(peak * 100.0f)), 0, 100);
}

} // namespace

Playback::Playback(QObject* parent) : QObject(parent) {
    feedTimer_.setInterval(ChunkMilliseconds);
    feedTimer_.setTimerType(Qt::PreciseTimer);
    connect(&feedTimer_, &QTimer::timeout, this, &Playback::feed);
    reportTimer_.setInterval(LevelWindowMilliseconds);
    reportTimer_.setTimerType(Qt::PreciseTimer);
    connect(&reportTimer_, &QTimer::timeout, this, &Playback::report);
}

Playback::~Playback() {
    stop();
    // Retired sinks are children and would go with this object before their time (see retire()).
    const qint64 wait = retiredUntil_.remainingTime();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    // A sink's destructor runs an event loop of its own (Qt's PulseAudio back end), which would
    // hand what the producer posted here to an object whose own part is gone: the sinks go
    // while this one is whole, and nothing posted to it is left behind.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    qDeleteAll(findChildren<QAudioSink*>(Qt::FindDirectChildrenOnly));
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

bool Playback::start(const QString& file, qint64 start, qint64 end, bool loop) {
    return this->start(audio::fileSource(FileNames::toLocal(file)), start, end, loop);
}

bool Playback::start(audio::SourceOpener open, qint64 start, qint64 end, bool loop) {
    stop();
    const QAudioDevice device = device_.isNull() ? QMediaDevices::defaultAudioOutput() : device_;
    if (device.isNull())
        return false;
    QAudioFormat format = device.preferredFormat();
    if (format.sampleRate() <= 0 || format.channelCount() <= 0)
        format = QAudioFormat();
    if (!format.isValid()) {
        format.setSampleRate(44100);
        format.setChannelCount(2);
    }
    if (format.sampleFormat() != QAudioFormat::Float)
        format.setSampleFormat(QAudioFormat::Int16);
    const bool isFloat = format.sampleFormat() == QAudioFormat::Float;
    bytesPerFrame_ = format.bytesPerFrame();
    deviceRate_ = format.sampleRate();
    position_ = start;
    sourceWrittenEnd_ = start;
    deviceFramesWritten_ = 0;
    heard_.clear();
    havePartial_ = false;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        queuedFrames_ = 0;
        producerDone_ = false;
        restart_.reset();
    }
    quit_ = false;
    firstChunkAnnounced_ = false;
    firstBufferNanoseconds_ = -1;
    changeHeardNanoseconds_ = -1;
    sinceStart_.start();

    // The file opens while the sound server sets up the stream.
    producer_ = std::thread(&Playback::produce, this, std::move(open), start, end, loop,
                            isFloat ? 1 : 0, format.sampleRate(), format.channelCount(), settings_);
    sink_ = new QAudioSink(device, format, this);
    sink_->setBufferSize(format.bytesForDuration(SinkBufferMilliseconds * 1000));
    io_ = sink_->start();
    if (io_ == nullptr) {
        stop();
        return false;
    }
    feedTimer_.start();
    reportTimer_.start();
    return true;
}

// Qt's PulseAudio sink can still get the stream's last state change from the sound server's
// thread after it was stopped; deleted at once, that callback lands in freed memory and the
// program dies. A stopped sink is therefore kept a while before it goes, also when this object
// goes first.
void Playback::retire(QAudioSink* sink) {
    sink->disconnect(this);
    // Each retired sink renews the deadline, so it covers the one stopped last. The timer below
    // has the sink as its context and lapses if the sink is destroyed earlier.
    retiredUntil_.setRemainingTime(RetiredSinkMilliseconds);
    QTimer::singleShot(RetiredSinkMilliseconds, sink, &QObject::deleteLater);
}

void Playback::stop() {
    quit_ = true;
    room_.notify_all();
    // Joining first means that nothing can be added to the queue any more when it is cleared
    // below. position_ is left alone, so the last position stays readable.
    if (producer_.joinable())
        producer_.join();
    feedTimer_.stop();
    reportTimer_.stop();
    if (sink_ != nullptr) {
        sink_->stop();
        retire(sink_);
        sink_ = nullptr;
        io_ = nullptr;
    }
    std::lock_guard lock(mutex_);
    queue_.clear();
    queuedFrames_ = 0;
}

void Playback::setSettings(const audio::PlaybackSettings& settings) {
    if (settings == settings_)
        return;
    settings_ = settings;
    if (sink_ != nullptr)
        restartHere();
}

// Takes back what the sink has not been given and has the producer go on from the source frame
// after the sink's last sample, with the taken-back sound to crossfade from.
void Playback::restartHere() {
    Restart restart;
    restart.settings = settings_;
    restart.from = sourceWrittenEnd_;
    const std::size_t fadeBytes = static_cast<std::size_t>(deviceRate_) *
                                  static_cast<std::size_t>(bytesPerFrame_) *
                                  audio::PlaybackPipeline::CrossfadeMilliseconds / 1000;
    if (havePartial_) {
        const auto writtenFrames = static_cast<qint64>(partialOffset_) / bytesPerFrame_;
        restart.from =
            partial_.sourceStart +
            static_cast<qint64>(std::llround(double(writtenFrames) *
                                             double(partial_.sourceEnd - partial_.sourceStart) /
                                             double(std::max<qint64>(partial_.frames, 1))));
        restart.fadeOut.assign(partial_.bytes.begin() + static_cast<std::ptrdiff_t>(partialOffset_),
                               partial_.bytes.end());
        if (!heard_.empty()) {
            heard_.back().frames = writtenFrames;
            heard_.back().sourceEnd = restart.from;
        }
        sourceWrittenEnd_ = restart.from;
        havePartial_ = false;
    }
    std::lock_guard lock(mutex_);
    for (const Chunk& chunk : queue_) {
        if (restart.fadeOut.size() >= fadeBytes)
            break;
        restart.fadeOut.insert(restart.fadeOut.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
    queue_.clear();
    queuedFrames_ = 0;
    // A producer that had finished is woken by the restart as well.
    producerDone_ = false;
    restart_ = std::move(restart);
    sinceChange_.start();
    changeHeardNanoseconds_ = -1;
    room_.notify_all();
}

void Playback::produce(audio::SourceOpener open, qint64 start, qint64 end, bool loop, int type,
                       int rate, int channels, audio::PlaybackSettings settings) {
    auto opened = open(&quit_);
    const auto finish = [this] {
        std::lock_guard lock(mutex_);
        producerDone_ = true;
    };
    if (!opened) {
        finish();
        return;
    }
    const std::unique_ptr<audio::SampleSource> decoder = std::move(*opened);
    const bool isFloat = type == 1;
    decoder->setOutput(
        {isFloat ? audio::SampleType::Float32 : audio::SampleType::Int16, rate, channels});
    const auto sampleBytes = static_cast<std::size_t>(isFloat ? 4 : 2);
    const auto chunkFrames = static_cast<std::size_t>(std::max(rate * ChunkMilliseconds / 1000, 1));
    const qint64 queueLimit = qint64(rate) * QueueMilliseconds / 1000;
    audio::PlaybackPipeline pipeline(*decoder, chunkFrames);

    bool positioned = pipeline.start(start, end, settings);
    bool restarted = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // At the end of the range, or where the source cannot be positioned, the thread
            // waits for a change that plays on; stop() ends the wait.
            if (!positioned) {
                producerDone_ = true;
                room_.wait(lock, [&] { return quit_ || restart_.has_value(); });
            }
            if (quit_)
                break;
            if (restart_) {
                Restart restart = std::move(*restart_);
                restart_.reset();
                lock.unlock();
                settings = restart.settings;
                positioned = pipeline.resume(restart.from, settings, std::move(restart.fadeOut));
                restarted = true;
                continue;
            }
        }
        audio::PositionedFrames piece = pipeline.next();
        if (piece.frames == 0) {
            positioned = loop && !decoder->cancelled() && pipeline.start(start, end, settings);
            continue;
        }
        Chunk chunk;
        chunk.bytes = std::move(piece.bytes);
        chunk.frames = static_cast<qint64>(piece.frames);
        chunk.sourceStart = piece.sourceStart;
        chunk.sourceEnd = piece.sourceEnd;
        float peaks[2] = {0, 0};
        for (std::size_t frame = 0; frame < piece.frames; ++frame) {
            for (int channel = 0; channel < std::min(channels, 2); ++channel) {
                const std::size_t at = (frame * static_cast<std::size_t>(channels) +
                                        static_cast<std::size_t>(channel)) *
                                       sampleBytes;
                float value;
                if (isFloat) {
                    std::memcpy(&value, chunk.bytes.data() + at, 4);
                } else {
                    std::int16_t sample;
                    std::memcpy(&sample, chunk.bytes.data() + at, 2);
                    value = sample / 32767.0f;
                }
                peaks[channel] = std::max(peaks[channel], std::abs(value));
            }
        }
        chunk.left = levelOf(peaks[0]);
        chunk.right = levelOf(channels > 1 ? peaks[1] : peaks[0]);
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return quit_ || restart_ || queuedFrames_ < queueLimit; });
        // Sound made before a change of settings is not played.
        if (quit_ || restart_)
            continue;
        chunk.restarted = std::exchange(restarted, false);
        queuedFrames_ += chunk.frames;
        queue_.push_back(std::move(chunk));
        lock.unlock();
        if (!firstChunkAnnounced_.exchange(true))
            QMetaObject::invokeMethod(this, &Playback::feed, Qt::QueuedConnection);
    }
    finish();
}

// Frames written minus those still waiting in the sink: with 9600 written and 7200 buffered, frame
// 2400 is being heard.
qint64 Playback::heardDeviceFrame() const {
    if (sink_ == nullptr)
        return deviceFramesWritten_;
    const qint64 buffered = (sink_->bufferSize() - sink_->bytesFree()) / bytesPerFrame_;
    return std::max<qint64>(deviceFramesWritten_ - std::max<qint64>(buffered, 0), 0);
}

void Playback::feed() {
    if (sink_ == nullptr || io_ == nullptr)
        return;
    for (;;) {
        const qint64 free = sink_->bytesFree() / bytesPerFrame_ * bytesPerFrame_;
        if (free <= 0)
            break;
        if (!havePartial_) {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                break;
            partial_ = std::move(queue_.front());
            queue_.pop_front();
            queuedFrames_ -= partial_.frames;
            partialOffset_ = 0;
            havePartial_ = true;
            room_.notify_one();
            heard_.push_back({deviceFramesWritten_, partial_.frames, partial_.sourceStart,
                              partial_.sourceEnd, partial_.left, partial_.right});
            sourceWrittenEnd_ = partial_.sourceEnd;
            if (partial_.restarted && sinceChange_.isValid()) {
                const qint64 held = deviceFramesWritten_ - heardDeviceFrame();
                changeHeardNanoseconds_ =
                    sinceChange_.nsecsElapsed() + held * 1'000'000'000 / deviceRate_;
            }
        }
        const auto remaining = static_cast<qint64>(partial_.bytes.size() - partialOffset_);
        const qint64 written =
            io_->write(partial_.bytes.data() + partialOffset_, std::min(free, remaining));
        if (written <= 0)
            break;
        if (firstBufferNanoseconds_ < 0)
            firstBufferNanoseconds_ = sinceStart_.nsecsElapsed();
        sinceLastWrite_.start();
        partialOffset_ += static_cast<std::size_t>(written);
        deviceFramesWritten_ += written / bytesPerFrame_;
        if (partialOffset_ >= partial_.bytes.size())
            havePartial_ = false;
    }
    bool drained;
    {
        std::lock_guard lock(mutex_);
        drained = producerDone_ && queue_.empty() && !havePartial_;
    }
    // Everything is in the sink: the range ends once the sink has played it, or when it
    // has been silent for longer than its buffer lasts.
    if (drained) {
        const bool played = heardDeviceFrame() >= deviceFramesWritten_;
        const bool stale = !sinceLastWrite_.isValid() ||
                           sinceLastWrite_.elapsed() > SinkBufferMilliseconds * 4 + 200;
        if (played || stale) {
            stop();
            position_ = sourceWrittenEnd_;
            Q_EMIT positionChanged(position_);
            Q_EMIT levelChanged(0, 0);
            Q_EMIT finished();
        }
    }
}

void Playback::report() {
    if (sink_ == nullptr)
        return;
    const qint64 heard = heardDeviceFrame();
    const qint64 window = qint64(deviceRate_) * LevelWindowMilliseconds / 1000;
    while (heard_.size() > 1 && heard_[1].deviceStart + window < heard)
        heard_.pop_front();
    int left = 0;
    int right = 0;
    for (const Heard& entry : heard_) {
        if (entry.deviceStart > heard)
            break;
        if (entry.deviceStart + entry.frames < heard - window)
            continue;
        left = std::max(left, entry.left);
        right = std::max(right, entry.right);
        const qint64 into = std::min(heard - entry.deviceStart, entry.frames);
        position_ = entry.sourceStart +
                    static_cast<qint64>(
                        std::llround(double(into) * double(entry.sourceEnd - entry.sourceStart) /
                                     double(std::max<qint64>(entry.frames, 1))));
    }
    Q_EMIT positionChanged(position_);
    Q_EMIT levelChanged(left, right);
}
