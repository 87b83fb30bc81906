// Opens and positions a source for playback before it is asked for: when the cursor is put,
// the file is opened and positioned there on a thread of its own, so that Play finds a source
// that is ready instead of waiting for the open and the seek (an MP3 seek reads through the
// file up to the position, which takes longer the later the position lies). A new position
// cancels and replaces the preparation before it.
#pragma once

#include "audio/decode/SampleSource.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace audio {

class PlaybackPreparer {
public:
    PlaybackPreparer();
    ~PlaybackPreparer();
    PlaybackPreparer(const PlaybackPreparer&) = delete;
    PlaybackPreparer& operator=(const PlaybackPreparer&) = delete;

    // Opens a source with open and positions it at frame as playback would; key names what
    // open opens (the file), so that a source of another file is never handed out.
    void prepare(std::string key, SourceOpener open, std::int64_t frame);
    // Cancels what is prepared or being prepared.
    void clear();
    // The opener for playback of key from frame: it hands over the source prepared there,
    // waiting for its preparation to end where that still runs, and opens with open where
    // nothing was prepared there or the preparation failed. Each preparation is handed out
    // once.
    SourceOpener take(const std::string& key, std::int64_t frame, SourceOpener open);

    struct Job; // one preparation, shared with the opener that hands it out

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::shared_ptr<Job> latest_; // the last one asked for and not handed out
    bool quit_ = false;
    std::thread worker_;
};

} // namespace audio
