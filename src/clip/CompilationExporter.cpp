#include "clip/CompilationExporter.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/SpanShortfalls.h"
#include "audio/decode/SpanSource.h"
#include "audio/write/RangeWriter.h"
#include "audio/write/SndfileWriter.h"
#include "files/FileNames.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"

#include <algorithm>

namespace clip {

using timeline::Duration;
using timeline::Instant;
using timeline::TimelineEntry;
using zendarc::FailureKind;

namespace {

constexpr std::size_t NoSource = static_cast<std::size_t>(-1);

zendarc::Failure failed(FailureKind kind, const QString& message, const QString& detail = {}) {
    return zendarc::withKind(zendarc::failure(message, detail), kind);
}

// The recordings of a stretch exist but none can be read: a failure of the sources, not a
// stretch without recordings.
zendarc::Failure unreadableSources(const std::vector<timeline::UnreadableFile>& files) {
    QStringList reasons;
    QStringList details;
    for (const timeline::UnreadableFile& file : files) {
        reasons << file.fileName + QStringLiteral(": ") + file.reason;
        details << file.path;
    }
    return failed(FailureKind::SourceFailed,
                  (files.size() == 1 ? QStringLiteral("De opname van het gekozen tijdvak kan niet "
                                                      "gelezen worden: ")
                                     : QStringLiteral("Geen van de opnames van het gekozen "
                                                      "tijdvak kan gelezen worden: ")) +
                      reasons.join(QStringLiteral("; ")),
                  details.join(QStringLiteral(", ")) + QStringLiteral(": unreadable"));
}

// Where a span piece came from: which stretch, and which of its sources (NoSource for a gap
// or a pause).
struct PieceOrigin {
    std::size_t stretch = 0;
    std::size_t source = NoSource;
};

} // namespace

zendarc::Result<WrittenCompilation>
CompilationExporter::write(const std::vector<timeline::Timeline>& ranges, ReplacingFile& staged,
                           const timeline::LocalClock& clock, const ClipControl& control) const {
    WrittenCompilation outcome;
    outcome.target = FileNames::fromPath(staged.target());
    outcome.pause = pause_;
    const bool several = ranges.size() > 1;
    // A failure of one stretch says which, when there are several.
    const auto ofStretch = [&](std::size_t index, zendarc::Failure failure) {
        if (several)
            failure.message = (QStringLiteral("Stuk %1 (%2 tot %3): ")
                                   .arg(index + 1)
                                   .arg(timeline::dateTimeText(ranges[index].from(), clock),
                                        timeline::timeText(ranges[index].to(), clock)) +
                               QString::fromStdString(failure.message))
                                  .toStdString();
        return failure;
    };
    if (ranges.empty())
        return failed(FailureKind::NoAudio, QStringLiteral("Er is niets om te schrijven."));

    // Laid out first on the clock's lengths, to learn the format; then each stretch is moved
    // to start on a whole frame of it, so each sounds exactly as its own clip would.
    std::vector<audio::SpanPiece> pieces;
    std::vector<PieceOrigin> origins;
    std::vector<std::size_t> firstPieces; // of each stretch, in pieces
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const timeline::Timeline& range = ranges[index];
        if (!range.hasAudio() && !range.unreadable().empty())
            return ofStretch(index, unreadableSources(range.unreadable()));
        if (!range.hasAudio())
            return ofStretch(index, failed(FailureKind::NoAudio,
                                           QStringLiteral("Er is geen opname in het gekozen "
                                                          "tijdvak.")));
        if (index > 0 && pause_ > 0) {
            pieces.push_back({});
            origins.push_back({index, NoSource});
        }
        firstPieces.push_back(pieces.size());
        WrittenClip clip;
        clip.target = outcome.target;
        clip.from = range.from();
        clip.to = range.to();
        for (const TimelineEntry& entry : range.entries()) {
            audio::SpanPiece piece;
            piece.startNanos = entry.start - range.from();
            piece.endNanos = entry.end - range.from();
            if (!entry.isAudio()) {
                clip.gaps.push_back(entry);
                pieces.push_back(piece);
                origins.push_back({index, NoSource});
                continue;
            }
            const auto decoder = audio::AudioDecoder::open(FileNames::toPath(entry.path));
            if (!decoder)
                return ofStretch(index, failed(FailureKind::SourceFailed,
                                               entry.fileName + QStringLiteral(": ") +
                                                   zendarc::messageText(decoder.failure()),
                                               zendarc::detailText(decoder.failure())));
            piece.file = FileNames::toPath(entry.path);
            piece.fileRate = (*decoder)->info().sampleRate;
            piece.fileChannels = (*decoder)->info().channels;
            piece.firstFrame = entry.firstFrame;
            piece.endFrame = entry.endFrame;
            piece.exactSeekDecodesFromStart = (*decoder)->exactSeekDecodesFromStart();
            pieces.push_back(piece);
            origins.push_back({index, clip.sources.size()});
            clip.sources.push_back({entry.path, entry.fileName, entry.start, entry.end,
                                    entry.firstFrame, entry.endFrame, entry.sampleRate});
        }
        outcome.pieces.push_back(std::move(clip));
    }
    const int rate =
        format_.sampleRate > 0 ? format_.sampleRate : audio::makeSpanLayout(pieces).sampleRate;
    std::int64_t frame = 0;
    const Duration pauseFrames = timeline::framesIn(pause_, rate);
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        if (index > 0 && pause_ > 0) {
            audio::SpanPiece& pause = pieces[firstPieces[index] - 1];
            pause.startNanos = timeline::durationOfFrames(frame, rate);
            frame += pauseFrames;
            pause.endNanos = timeline::durationOfFrames(frame, rate);
        }
        outcome.pieceStarts.push_back(frame);
        const Instant offset = timeline::durationOfFrames(frame, rate);
        const std::size_t end = index + 1 < ranges.size()
                                    ? firstPieces[index + 1] - (pause_ > 0 ? 1 : 0)
                                    : pieces.size();
        for (std::size_t piece = firstPieces[index]; piece < end; ++piece) {
            pieces[piece].startNanos += offset;
            pieces[piece].endNanos += offset;
        }
        frame += timeline::framesIn(ranges[index].to() - ranges[index].from(), rate);
        pieces[end - 1].endNanos = timeline::durationOfFrames(frame, rate);
    }
    auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(std::move(pieces)));
    // A fixed format becomes the span's own, so each file is converted to it as it is read.
    if (format_.sampleRate > 0)
        layout->sampleRate = format_.sampleRate;
    if (format_.channels > 0)
        layout->channels = format_.channels;
    outcome.sampleRate = layout->sampleRate;
    outcome.channels = layout->channels;
    outcome.frames = layout->frames();
    for (WrittenClip& clip : outcome.pieces) {
        clip.sampleRate = outcome.sampleRate;
        clip.channels = outcome.channels;
        clip.frames = timeline::framesIn(clip.to - clip.from, outcome.sampleRate);
    }

    // A frame of the file as the clock time it sounded at, for messages.
    const auto instantOf = [&outcome](std::int64_t fileFrame) {
        const auto after =
            std::upper_bound(outcome.pieceStarts.begin(), outcome.pieceStarts.end(), fileFrame);
        const std::size_t index =
            after == outcome.pieceStarts.begin()
                ? 0
                : static_cast<std::size_t>(after - outcome.pieceStarts.begin() - 1);
        return outcome.pieces[index].from +
               timeline::durationOfFrames(
                   std::max<std::int64_t>(0, fileFrame - outcome.pieceStarts[index]),
                   outcome.sampleRate);
    };
    auto shortfalls = std::make_shared<audio::SpanShortfalls>();
    audio::RangeOptions options;
    options.threads = control.threads;
    options.cancel = control.cancel;
    options.progress = control.progress;
    options.notWritten = "Het fragment is niet geschreven";
    options.placeOf = [&](std::int64_t fileFrame, int) {
        const Instant instant = instantOf(fileFrame);
        return ((several ? timeline::dateTimeText(instant, clock)
                         : timeline::timeText(instant, clock)) +
                timeline::offsetText(instant, clock))
            .toStdString();
    };
    const auto writer = audio::makeSndfileWriter();
    const zendarc::Result<audio::WrittenRange> written =
        audio::writeRange(audio::SpanSource::opener(layout, audio::AudioDecoder::open, shortfalls),
                          0, outcome.frames, staged, *writer, options);
    if (!written)
        return written.failure();
    for (const audio::SpanShortfalls::Stretch& stretch : shortfalls->stretches()) {
        const PieceOrigin& origin = origins[stretch.piece];
        if (origin.source == NoSource)
            continue;
        WrittenClip& clip = outcome.pieces[origin.stretch];
        const std::int64_t start = outcome.pieceStarts[origin.stretch];
        clip.shortfalls.push_back(
            {origin.source, clip.sources[origin.source].fileName,
             clip.from + timeline::durationOfFrames(stretch.from - start, outcome.sampleRate),
             clip.from + timeline::durationOfFrames(stretch.to - start, outcome.sampleRate),
             stretch.to - stretch.from});
        clip.missingFrames += stretch.to - stretch.from;
    }
    return outcome;
}

} // namespace clip
