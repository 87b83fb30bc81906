// Reads one recording once for the index: whether it opens, what it decodes to, its peaks,
// its quiet runs, its loudness and the fingerprint of its sound. Runs on the calling thread
// and waits for the peak builder's threads.
#pragma once

#include "index/IndexEntry.h"
#include "index/IndexedPeaks.h"
#include "loudness/RecordingLoudness.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>

struct Analysis {
    IndexEntry entry;                  // fileName, hour and stamp are the caller's
    std::optional<IndexedPeaks> peaks; // none when the file cannot be opened
    std::optional<loudness::RecordingLoudness> loudness; // as the peaks
    QByteArray fingerprint; // stored form; empty when not asked for or not opened
    bool cancelled = false;
};

// threads: decoding threads for the file (at least 1). cancel aborts as soon as it is set.
// withFingerprint false leaves the fingerprint out (to measure what it costs).
Analysis analyseRecording(const QString& path, unsigned threads, const std::atomic<bool>& cancel,
                          bool withFingerprint = true);

// "mp3, 44100 Hz, stereo, 128 kbit/s"
QString formatText(const QString& container, int sampleRate, int channels, std::int64_t bitRate);
