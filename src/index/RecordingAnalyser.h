// Reads one recording once for the index: whether it opens, what it decodes to, its peaks,
// its quiet runs and its loudness. Runs on the calling thread and waits for the peak builder's
// threads.
#pragma once

#include "index/IndexEntry.h"
#include "index/IndexedPeaks.h"
#include "loudness/RecordingLoudness.h"

#include <QString>
#include <atomic>
#include <optional>

struct Analysis {
    IndexEntry entry;                  // fileName, hour and stamp are the caller's
    std::optional<IndexedPeaks> peaks; // none when the file cannot be opened
    std::optional<loudness::RecordingLoudness> loudness; // as the peaks
    bool cancelled = false;
};

// threads: decoding threads for the file (at least 1). cancel aborts as soon as it is set.
Analysis analyseRecording(const QString& path, unsigned threads, const std::atomic<bool>& cancel);

// "mp3, 44100 Hz, stereo, 128 kbit/s"
QString formatText(const QString& container, int sampleRate, int channels, std::int64_t bitRate);
