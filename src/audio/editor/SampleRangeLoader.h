// Decodes a short range of a file (or a span of files) to 16-bit samples on a thread of its own,
// for the waveform view when it is zoomed in further than its peaks resolve. Destroying the loader
// cancels it and waits for its thread, which stops within one decoded block.
#pragma once

#include "audio/decode/SampleSource.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

class SampleRangeLoader {
public:
    // done runs on the loader's thread with the first frame and the interleaved samples
    // (fewer than asked at the end of the file, none when cancelled or unreadable).
    using Done = std::function<void(std::int64_t start, std::vector<std::int16_t> samples)>;

    SampleRangeLoader(const QString& file, std::int64_t start, std::int64_t end, Done done);
    // The same from a source that open gives.
    SampleRangeLoader(audio::SourceOpener open, std::int64_t start, std::int64_t end, Done done);
    ~SampleRangeLoader();
    SampleRangeLoader(const SampleRangeLoader&) = delete;
    SampleRangeLoader& operator=(const SampleRangeLoader&) = delete;

    void cancel() { cancel_ = true; }
    bool finished() const { return finished_; }

private:
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};
