#include "operations/ClipSamples.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/SpanSource.h"
#include "clip/FileDigest.h"
#include "files/FileNames.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"

#include <QCryptographicHash>

namespace operations {

namespace {

using zendarc::FailureKind;

// Clips are spots, jingles and songs; a longer stretch is refused rather than held whole.
constexpr timeline::Duration LongestClip = 15 * 60 * timeline::NanosPerSecond;

zendarc::Failure noAudio(const QString& message, const QString& detail = {}) {
    return zendarc::withKind(zendarc::failure(message, detail), FailureKind::NoAudio);
}

bool readAll(audio::SampleSource& source, ClipSamples& clip, const std::atomic<bool>& cancel) {
    source.setOutput({audio::SampleType::Int16, 0, 0});
    clip.sampleRate = source.sampleRate();
    clip.channels = source.channels();
    const std::int64_t limit =
        timeline::framesIn(LongestClip, clip.sampleRate) * static_cast<std::int64_t>(clip.channels);
    for (;;) {
        const audio::DecodedBlock block = source.read();
        if (block.frames == 0)
            break;
        const auto* samples = static_cast<const std::int16_t*>(block.data);
        clip.interleaved.insert(clip.interleaved.end(), samples,
                                samples + block.frames * static_cast<std::size_t>(clip.channels));
        if (static_cast<std::int64_t>(clip.interleaved.size()) > limit)
            return false;
    }
    return !cancel;
}

zendarc::Failure tooLong() {
    return zendarc::withKind(
        zendarc::failure(QStringLiteral("Het fragment is langer dan %1; kies een korter fragment.")
                             .arg(timeline::lengthText(LongestClip))),
        FailureKind::BadRequest);
}

zendarc::Failure cancelled() {
    return zendarc::withKind(zendarc::failure(QStringLiteral("Het zoeken is afgebroken.")),
                             FailureKind::Cancelled);
}

} // namespace

timeline::Duration ClipSamples::length() const {
    return sampleRate > 0 ? timeline::durationOfFrames(frames(), sampleRate) : 0;
}

zendarc::Result<ClipSamples> readClip(const ClipSource& source, const QString& recordingsFolder,
                                      timeline::DurationSource& durations,
                                      const timeline::LocalClock& clock,
                                      const std::atomic<bool>& cancel) {
    ClipSamples clip;
    if (!source.fromArchive()) {
        const zendarc::Result<clip::FileDigest> digest = clip::digestOf(source.audioFile);
        if (!digest)
            return noAudio(zendarc::messageText(digest.failure()),
                           zendarc::detailText(digest.failure()));
        auto decoder = audio::AudioDecoder::open(FileNames::toPath(source.audioFile), &cancel);
        if (!decoder)
            return cancel ? cancelled()
                          : noAudio(zendarc::messageText(decoder.failure()),
                                    zendarc::detailText(decoder.failure()));
        if (!readAll(**decoder, clip, cancel))
            return cancel ? cancelled() : tooLong();
        clip.sha256 = digest->sha256;
        return clip;
    }
    if (source.to <= source.from)
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("Het fragment eindigt niet na zijn begin.")),
            FailureKind::BadRequest);
    if (source.to - source.from > LongestClip)
        return tooLong();
    const timeline::Timeline range =
        timeline::TimelineBuilder(recordingsFolder, durations, clock).build(source.from, source.to);
    std::vector<audio::SpanPiece> pieces;
    bool sound = false;
    for (const timeline::TimelineEntry& entry : range.entries()) {
        audio::SpanPiece piece;
        piece.startNanos = entry.start - range.from();
        piece.endNanos = entry.end - range.from();
        if (entry.isAudio()) {
            const auto decoder = audio::AudioDecoder::open(FileNames::toPath(entry.path), &cancel);
            if (decoder) {
                piece.file = FileNames::toPath(entry.path);
                piece.fileRate = (*decoder)->info().sampleRate;
                piece.fileChannels = (*decoder)->info().channels;
                piece.firstFrame = entry.firstFrame;
                piece.endFrame = entry.endFrame;
                piece.exactSeekDecodesFromStart = (*decoder)->exactSeekDecodesFromStart();
                sound = true;
            }
        }
        pieces.push_back(piece);
    }
    if (cancel)
        return cancelled();
    if (!sound)
        return noAudio(QStringLiteral("Geen opname beslaat het fragment van %1 tot %2.")
                           .arg(timeline::dateTimeText(source.from, clock),
                                timeline::dateTimeText(source.to, clock)));
    audio::SpanSource span(std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(pieces)),
                           &cancel);
    if (!readAll(span, clip, cancel))
        return cancel ? cancelled() : tooLong();
    clip.sha256 = QString::fromLatin1(
        QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(clip.interleaved.data()),
                           static_cast<qsizetype>(clip.interleaved.size() * 2)),
            QCryptographicHash::Sha256)
            .toHex());
    return clip;
}

} // namespace operations
