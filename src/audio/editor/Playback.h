// Plays a range of a file (or of a span of files) through the default audio output with Qt
// Multimedia. A thread decodes ahead into a short queue, already in the device's format and at
// the chosen speed (audio::PlaybackPipeline); a timer on the user-interface thread hands the
// queue to the sink, and another reports the position and the levels of what is being heard
// about 25 times a second. Positions are source frames: every queued piece says which source
// frames it holds, so the position is that of the sample being heard at any speed.
//
// A change of speed or of the silence skip while playing takes back what is queued and not yet
// in the sink, and the thread plays on from the source frame where the sink's sound ends,
// crossfaded with what was taken back. The change is heard once the sink has played what it
// holds (SinkBufferMilliseconds: enough that a busy user-interface thread, which feeds it, does
// not let it run dry).
#pragma once

#include "audio/decode/PlaybackPipeline.h"
#include "audio/decode/SampleSource.h"

#include <QAudioDevice>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QAudioSink;
class QIODevice;

class Playback : public QObject {
    Q_OBJECT
public:
    explicit Playback(QObject* parent = nullptr);
    ~Playback() override;

    // Plays frames [start, end) of the file (end -1: to its end); with loop the range
    // repeats until stop().
    // False, with nothing playing, when there is no output device.
    bool start(const QString& file, qint64 start, qint64 end, bool loop);
    // The same from a source that open gives (a span of files); positions are its frames.
    bool start(audio::SourceOpener open, qint64 start, qint64 end, bool loop);
    // Plays to this device from the next start() on; a null device means the default output.
    void setDevice(const QAudioDevice& device) { device_ = device; }
    // Harmless when nothing plays. Returns once the decoding thread has ended.
    void stop();
    bool isPlaying() const { return sink_ != nullptr; }

    // The source frame being heard now.
    qint64 position() const { return position_; }
    // Time from start() to the first samples handed to the sink, -1 before that.
    qint64 firstBufferNanoseconds() const { return firstBufferNanoseconds_; }

    // Speed and silence skip of what plays, also from the next start() on.
    void setSettings(const audio::PlaybackSettings& settings);
    const audio::PlaybackSettings& settings() const { return settings_; }
    // For the last change of settings while playing: the time from the change until its
    // sound is heard (until the first changed samples reach the sink, plus what the sink held
    // before them); -1 before that.
    qint64 changeHeardNanoseconds() const { return changeHeardNanoseconds_; }

    // The sound the sink is given at most ahead of what is heard.
    static constexpr int SinkBufferMilliseconds = 150;

Q_SIGNALS:
    void positionChanged(qint64 frame);
    // Peak level of what is heard in the last 40 ms, 0 (silence) to 100 (full scale).
    void levelChanged(int left, int right);
    // The range has been played to its end (never for a loop).
    void finished();

private:
    // Stops listening to a stopped sink and deletes it a while later.
    void retire(QAudioSink* sink);
    struct Chunk {
        std::vector<char> bytes;
        qint64 sourceStart = 0;
        qint64 sourceEnd = 0;
        qint64 frames = 0; // device frames
        int left = 0;
        int right = 0;
        bool restarted = false; // the first chunk after a change of settings
    };
    struct Heard { // what went to the sink: device frame where a chunk starts, and its source
        qint64 deviceStart = 0;
        qint64 frames = 0;
        qint64 sourceStart = 0;
        qint64 sourceEnd = 0;
        int left = 0;
        int right = 0;
    };
    // A change of settings for the producing thread: go on from this source frame.
    struct Restart {
        qint64 from = 0;
        audio::PlaybackSettings settings;
        std::vector<char> fadeOut;
    };

    void produce(audio::SourceOpener open, qint64 start, qint64 end, bool loop, int type, int rate,
                 int channels, audio::PlaybackSettings settings);
    void restartHere();
    void feed();
    void report();
    qint64 heardDeviceFrame() const;

    QAudioDevice device_;
    QDeadlineTimer retiredUntil_; // until then a sink stopped last may still be called back
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    QTimer feedTimer_;
    QTimer reportTimer_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceLastWrite_;
    std::thread producer_;
    std::mutex mutex_;
    std::condition_variable room_;
    std::deque<Chunk> queue_;
    qint64 queuedFrames_ = 0;
    bool producerDone_ = false;
    std::atomic<bool> quit_{false};
    std::atomic<bool> firstChunkAnnounced_{false};

    Chunk partial_;
    std::size_t partialOffset_ = 0;
    bool havePartial_ = false;
    std::deque<Heard> heard_;
    qint64 deviceFramesWritten_ = 0;
    int bytesPerFrame_ = 4;
    int deviceRate_ = 44100;
    audio::PlaybackSettings settings_;
    std::optional<Restart> restart_; // under mutex_
    QElapsedTimer sinceChange_;
    qint64 changeHeardNanoseconds_ = -1;
    qint64 position_ = 0;
    qint64 sourceWrittenEnd_ = 0; // source frame after the last chunk handed to the sink
    qint64 firstBufferNanoseconds_ = -1;
};
