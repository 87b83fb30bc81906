/*
 * Opens one file or a list of files on a thread of its own and keeps what was learned about them.
 * The thread fills a local result and publishes it under the mutex; the owner waits with waitFor
 * or is told through the callback, which runs on the opener's thread.
 */
#include "audio/editor/FileOpener.h"

#include "audio/decode/AudioDecoder.h"

#include <chrono>

FileOpener::FileOpener(std::filesystem::path file, OpenFunction open, std::function<void()> done) {
    thread_ =
        std::thread([this, file = std::move(file), open = std::move(open), done = std::move(done)] {
            Result result;
            if (const auto decoder = open(file, result.error, &cancel_)) {
                result.ok = true;
                // Only the stream information is kept; the decoder is closed before the result is
                // published.
                result.info = std::make_shared<const audio::StreamInfo>(decoder->info());
            }
            publish(std::move(result), done);
        });
}

FileOpener::FileOpener(std::vector<std::filesystem::path> files, OpenFunction open,
                       std::function<void()> done) {
    thread_ = std::thread(
        [this, files = std::move(files), open = std::move(open), done = std::move(done)] {
            Result result;
            result.ok = true;
            for (const std::filesystem::path& file : files) {
                // A cancelled list gives fewer results than files: stopping after 2 of 5 leaves 2.
                if (cancel_)
                    break;
                Result::Opened opened;
                if (const auto decoder = open(file, opened.error, &cancel_)) {
                    opened.info = std::make_shared<const audio::StreamInfo>(decoder->info());
                    opened.exactSeekDecodesFromStart = decoder->exactSeekDecodesFromStart();
                }
                result.files.push_back(std::move(opened));
            }
            publish(std::move(result), done);
        });
}

void FileOpener::publish(Result result, const std::function<void()>& done) {
    {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
        finished_ = true;
    }
    // The result is stored before anyone is told, and the lock is released so that done can call
    // back into this object.
    changed_.notify_all();
    if (!cancel_ && done)
        done();
}

// Blocks until the open under way returns.
FileOpener::~FileOpener() {
    cancel_ = true;
    thread_.join();
}

bool FileOpener::waitFor(int milliseconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return finished_; });
}

bool FileOpener::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}
