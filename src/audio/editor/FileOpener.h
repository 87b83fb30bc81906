// Opens a file (or the files of a span) for the editor on a thread of its own: the file-system
// checks, FFmpeg's probe and the first decoded audio, which take milliseconds for a sound file on a
// local disk but may take long on a slow or stalled one. Destroying the opener cancels it and waits
// for its thread, which FFmpeg's interrupt check stops within one read.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio {
class AudioDecoder;
struct StreamInfo;
} // namespace audio

class FileOpener {
public:
    struct Result {
        bool ok = false;
        std::string error; // Dutch, for the user
        std::shared_ptr<const audio::StreamInfo> info;
        // For several files: one entry per file, null where it did not open; ok is true.
        struct Opened {
            std::shared_ptr<const audio::StreamInfo> info;
            bool exactSeekDecodesFromStart = false;
            std::string error;
        };
        std::vector<Opened> files;
    };
    // How a file is opened: AudioDecoder::open, or a stand-in in tests.
    using OpenFunction = std::function<std::unique_ptr<audio::AudioDecoder>(
        const std::filesystem::path&, std::string& error, const std::atomic<bool>* cancel)>;

    // done runs once on the opener's thread when the result is in (not after cancel()).
    FileOpener(std::filesystem::path file, OpenFunction open, std::function<void()> done);
    // Opens each of the files in turn, for a span of them.
    FileOpener(std::vector<std::filesystem::path> files, OpenFunction open,
               std::function<void()> done);
    ~FileOpener();
    FileOpener(const FileOpener&) = delete;
    FileOpener& operator=(const FileOpener&) = delete;

    void cancel() { cancel_ = true; }
    // Waits at most this long for the result; true once it is in.
    bool waitFor(int milliseconds);
    bool finished() const;
    // The result; valid once finished.
    const Result& result() const { return result_; }

private:
    void publish(Result result, const std::function<void()>& done);

    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    Result result_;
    std::thread thread_;
};
