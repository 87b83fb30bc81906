// Opens a file (or the files of a span) for the editor on a thread of its own: the file-system
// checks, FFmpeg's probe and the first decoded audio, which take milliseconds for a sound file on a
// local disk but may take long on a slow or stalled one. Destroying the opener cancels it and waits
// for its thread, which FFmpeg's interrupt check stops within one read.
#pragma once

#include "audio/decode/AudioDecoder.h"
#include "result/Result.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct OpenedFile {
    std::shared_ptr<const audio::StreamInfo> info;
    bool exactSeekDecodesFromStart = false;
};

// A single file fails as a whole. A span opens even where some of its files do not, for
// those play as silence: its files hold one result per file, in the order given, and file
// is left empty.
struct OpenedRecording {
    OpenedFile file;
    std::vector<zendarc::Result<OpenedFile>> files;
};

class FileOpener {
public:
    using Result = zendarc::Result<OpenedRecording>;
    // How a file is opened: AudioDecoder::open, or a stand-in in tests.
    using OpenFunction = audio::DecoderOpen;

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
    const Result& result() const { return *result_; }

private:
    void publish(Result result, const std::function<void()>& done);

    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    std::optional<Result> result_;
    std::thread thread_;
};
