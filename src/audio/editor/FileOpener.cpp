#include "audio/editor/FileOpener.h"

#include <chrono>

namespace {

zendarc::Result<OpenedFile> openFile(const FileOpener::OpenFunction& open,
                                     const std::filesystem::path& file,
                                     const std::atomic<bool>* cancel) {
    const auto decoder = open(file, cancel);
    if (!decoder)
        return decoder.failure();
    return OpenedFile{std::make_shared<const audio::StreamInfo>((*decoder)->info()),
                      (*decoder)->exactSeekDecodesFromStart()};
}

} // namespace

FileOpener::FileOpener(std::filesystem::path file, OpenFunction open, std::function<void()> done) {
    thread_ =
        std::thread([this, file = std::move(file), open = std::move(open), done = std::move(done)] {
            auto opened = openFile(open, file, &cancel_);
            if (!opened)
                publish(opened.failure(), done);
            else
                publish(OpenedRecording{std::move(*opened), {}}, done);
        });
}

FileOpener::FileOpener(std::vector<std::filesystem::path> files, OpenFunction open,
                       std::function<void()> done) {
    thread_ = std::thread(
        [this, files = std::move(files), open = std::move(open), done = std::move(done)] {
            OpenedRecording opened;
            for (const std::filesystem::path& file : files) {
                if (cancel_)
                    break;
                opened.files.push_back(openFile(open, file, &cancel_));
            }
            publish(std::move(opened), done);
        });
}

void FileOpener::publish(Result result, const std::function<void()>& done) {
    {
        std::lock_guard lock(mutex_);
        result_.emplace(std::move(result));
        finished_ = true;
    }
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
