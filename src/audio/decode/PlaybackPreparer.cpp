#include "audio/decode/PlaybackPreparer.h"

#include "audio/decode/PlaybackPipeline.h"

#include <chrono>
#include <optional>
#include <utility>

namespace audio {

struct PlaybackPreparer::Job {
    std::string key;
    SourceOpener open;
    std::int64_t frame = 0;
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<zendarc::Result<std::unique_ptr<SampleSource>>> result;

    void finish(zendarc::Result<std::unique_ptr<SampleSource>> outcome) {
        std::lock_guard lock(mutex);
        result = std::move(outcome);
        finished = true;
        done.notify_all();
    }
};

namespace {

zendarc::Failure cancelledFailure() {
    return zendarc::Failure{"Het voorbereiden van het afspelen werd afgebroken.", {}};
}

// A prepared source in the hands of playback. Its decoder listens to the preparation's cancel
// flag, which therefore lives as long as the source; playback's own flag is heard as well.
class PreparedSource : public SampleSource {
public:
    PreparedSource(std::shared_ptr<PlaybackPreparer::Job> job, std::unique_ptr<SampleSource> source,
                   const std::atomic<bool>* cancel)
        : job_(std::move(job)), source_(std::move(source)), cancel_(cancel) {}

    int sampleRate() const override { return source_->sampleRate(); }
    int channels() const override { return source_->channels(); }
    void setOutput(const OutputFormat& format) override { source_->setOutput(format); }
    const OutputFormat& output() const override { return source_->output(); }
    bool seek(std::int64_t frame, SeekPrecision precision) override {
        return source_->seek(frame, precision);
    }
    void setEnd(std::int64_t frame) override { source_->setEnd(frame); }
    DecodedBlock read() override {
        if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed))
            job_->cancel = true;
        return source_->read();
    }
    bool damaged() const override { return source_->damaged(); }
    bool cancelled() const override {
        return source_->cancelled() ||
               (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed));
    }
    bool exactSeekDecodesFromStart() const override { return source_->exactSeekDecodesFromStart(); }

private:
    std::shared_ptr<PlaybackPreparer::Job> job_;
    std::unique_ptr<SampleSource> source_;
    const std::atomic<bool>* cancel_;
};

} // namespace

PlaybackPreparer::PlaybackPreparer() : worker_(&PlaybackPreparer::work, this) {}

PlaybackPreparer::~PlaybackPreparer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        for (const auto& job : queue_)
            job->cancel = true;
        if (latest_)
            latest_->cancel = true;
    }
    wake_.notify_all();
    worker_.join();
}

void PlaybackPreparer::prepare(std::string key, SourceOpener open, std::int64_t frame) {
    {
        std::lock_guard lock(mutex_);
        if (latest_ && latest_->key == key && latest_->frame == frame && !latest_->cancel)
            return;
    }
    auto job = std::make_shared<Job>();
    job->key = std::move(key);
    job->open = std::move(open);
    job->frame = frame;
    {
        std::lock_guard lock(mutex_);
        if (latest_)
            latest_->cancel = true;
        latest_ = job;
        queue_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void PlaybackPreparer::clear() {
    std::lock_guard lock(mutex_);
    if (latest_)
        latest_->cancel = true;
    latest_.reset();
}

SourceOpener PlaybackPreparer::take(const std::string& key, std::int64_t frame, SourceOpener open) {
    std::shared_ptr<Job> job;
    {
        std::lock_guard lock(mutex_);
        if (!latest_ || latest_->key != key || latest_->frame != frame)
            return open;
        job = std::move(latest_);
    }
    return [job, open = std::move(open)](
               const std::atomic<bool>* cancel) -> zendarc::Result<std::unique_ptr<SampleSource>> {
        {
            std::unique_lock lock(job->mutex);
            while (!job->finished) {
                if (cancel != nullptr && cancel->load(std::memory_order_relaxed))
                    job->cancel = true;
                job->done.wait_for(lock, std::chrono::milliseconds(5));
            }
        }
        if (job->result && *job->result && !job->cancel)
            return std::unique_ptr<SampleSource>(
                std::make_unique<PreparedSource>(job, std::move(**job->result), cancel));
        return open(cancel);
    };
}

void PlaybackPreparer::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        if (job->cancel) {
            job->finish(cancelledFailure());
            continue;
        }
        auto opened = job->open(&job->cancel);
        if (opened && !(*opened)->seek(job->frame, PlaybackPipeline::StartPrecision))
            opened = zendarc::Failure{"De plaats om af te spelen kan niet gevonden worden.", {}};
        job->finish(std::move(opened));
    }
}

} // namespace audio
