#include "index/RecordingAnalyser.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/PeakBuilder.h"
#include "fingerprint/FingerprintTap.h"
#include "loudness/LoudnessMeter.h"

#include <QFile>
#include <condition_variable>
#include <mutex>

namespace {

// The loudest absolute sample of every whole or last partial second.
std::vector<std::uint16_t> secondPeaks(const audio::PeakStore& store, std::int64_t frames,
                                       int sampleRate) {
    // Rounds up, so 44101 frames at 44100 Hz make 2 seconds, the last nearly empty.
    const auto seconds = static_cast<int>((frames + sampleRate - 1) / sampleRate);
    std::vector<audio::Peak> columns;
    store.columns(0, sampleRate, seconds, columns);
    const auto channels = static_cast<std::size_t>(store.channels());
    std::vector<std::uint16_t> loudest(static_cast<std::size_t>(seconds), 0);
    for (std::size_t second = 0; second < loudest.size(); ++second)
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const audio::Peak& peak = columns[second * channels + channel];
            if (peak.empty())
                continue;
            // Worked out as int because the negative of -32768 is 32768, which does not fit 16
            // signed bits but does fit the unsigned result.
            const int magnitude = std::max(-static_cast<int>(peak.min), static_cast<int>(peak.max));
            loudest[second] = std::max(loudest[second], static_cast<std::uint16_t>(magnitude));
        }
    return loudest;
}

} // namespace

QString formatText(const QString& container, int sampleRate, int channels, std::int64_t bitRate) {
    QString text = container + QStringLiteral(", %1 Hz, ").arg(sampleRate);
    if (channels == 1)
        text += QStringLiteral("mono");
    else if (channels == 2)
        text += QStringLiteral("stereo");
    else
        text += QStringLiteral("%1 kanalen").arg(channels);
    // Rounded to the nearest thousand; a bit rate of zero or less is left out of the text.
    if (bitRate > 0)
        text += QStringLiteral(", %1 kbit/s").arg((bitRate + 500) / 1000);
    return text;
}

Analysis analyseRecording(const QString& path, unsigned threads, const std::atomic<bool>& cancel,
                          bool withFingerprint) {
    Analysis analysis;
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    const auto decoder = audio::AudioDecoder::open(file, &cancel);
    if (!decoder) {
        analysis.cancelled = cancel;
        return analysis;
    }
    const audio::StreamInfo info = (*decoder)->info();
    auto store = std::make_shared<audio::PeakStore>(info.channels);
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<audio::PeakResult> result;
    loudness::LoudnessMeter loudnessMeter;
    fingerprint::FingerprintTap fingerprintTap;
    std::vector<audio::SampleTap*> taps{&loudnessMeter};
    if (withFingerprint)
        taps.push_back(&fingerprintTap);
    {
        audio::PeakBuilder builder(
            file, info, audio::estimateLength(info).frames, store, nullptr,
            [&](const audio::PeakResult& done) {
                std::lock_guard lock(mutex);
                result = done;
                finished.notify_all();
            },
            std::max(threads, 1u), audio::AudioDecoder::open, taps);
        std::unique_lock lock(mutex);
        while (!result) {
            finished.wait_for(lock, std::chrono::milliseconds(50));
            if (cancel && !result) {
                lock.unlock();
                builder.cancel();
                lock.lock();
            }
        }
    }
    if (result->cancelled || cancel) {
        analysis.cancelled = true;
        return analysis;
    }
    // A file cut short to less than a second of sound (its header promises more) holds no
    // recording to play: it is damaged, not a short hour.
    if (audio::holdsLessThanClaimed(info, result->frames) && result->frames < info.sampleRate)
        return analysis;
    IndexEntry& entry = analysis.entry;
    entry.openable = true;
    entry.gapInside = result->damaged;
    entry.frames = result->frames;
    entry.sampleRate = info.sampleRate;
    entry.channels = info.channels;
    entry.format = formatText(QString::fromStdString(info.containerName), info.sampleRate,
                              info.channels, info.bitRate);
    entry.quietRuns = QuietRuns::tableOf(secondPeaks(*store, result->frames, info.sampleRate));
    analysis.peaks = IndexedPeaks::fromStore(*store, result->frames, info.sampleRate);
    analysis.loudness = loudnessMeter.result();
    if (withFingerprint) {
        const std::vector<std::uint8_t> bytes = fingerprintTap.fingerprint().serialize();
        analysis.fingerprint = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()));
    }
    return analysis;
}
