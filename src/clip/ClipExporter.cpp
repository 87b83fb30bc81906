#include "clip/ClipExporter.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/SpanShortfalls.h"
#include "audio/decode/SpanSource.h"
#include "audio/write/RangeWriter.h"
#include "audio/write/SndfileWriter.h"
#include "clip/LoudnessTapWriter.h"
#include "files/FileNames.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"

#include <algorithm>

namespace clip {

using timeline::Instant;
using timeline::TimelineEntry;
using zendarc::FailureKind;

namespace {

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

} // namespace

zendarc::Result<WrittenClip> ClipExporter::write(const timeline::Timeline& range,
                                                 ReplacingFile& staged,
                                                 const timeline::LocalClock& clock,
                                                 const ClipControl& control) const {
    WrittenClip outcome;
    outcome.target = FileNames::fromPath(staged.target());
    outcome.from = range.from();
    outcome.to = range.to();
    if (!range.hasAudio() && !range.unreadable().empty())
        return unreadableSources(range.unreadable());
    if (!range.hasAudio())
        return failed(FailureKind::NoAudio,
                      QStringLiteral("Er is geen opname in het gekozen tijdvak."));

    // The clip's format is known only once every source has been opened; each is opened
    // again when its turn comes, so a long clip does not hold every file open at once.
    std::vector<audio::SpanPiece> pieces;
    std::vector<std::size_t> pieceSources; // for an audio piece, its place in outcome.sources
    for (const TimelineEntry& entry : range.entries()) {
        audio::SpanPiece piece;
        piece.startNanos = entry.start - range.from();
        piece.endNanos = entry.end - range.from();
        pieceSources.push_back(outcome.sources.size());
        if (!entry.isAudio()) {
            outcome.gaps.push_back(entry);
            pieces.push_back(piece);
            continue;
        }
        const auto decoder = audio::AudioDecoder::open(FileNames::toPath(entry.path));
        if (!decoder)
            return failed(FailureKind::SourceFailed,
                          entry.fileName + QStringLiteral(": ") +
                              zendarc::messageText(decoder.failure()),
                          zendarc::detailText(decoder.failure()));
        piece.file = FileNames::toPath(entry.path);
        piece.fileRate = (*decoder)->info().sampleRate;
        piece.fileChannels = (*decoder)->info().channels;
        piece.firstFrame = entry.firstFrame;
        piece.endFrame = entry.endFrame;
        piece.exactSeekDecodesFromStart = (*decoder)->exactSeekDecodesFromStart();
        pieces.push_back(piece);
        outcome.sources.push_back({entry.path, entry.fileName, entry.start, entry.end,
                                   entry.firstFrame, entry.endFrame, entry.sampleRate});
    }
    auto layout = std::make_shared<audio::SpanLayout>(audio::makeSpanLayout(std::move(pieces)));
    // A fixed format becomes the span's own, so each file is converted to it as it is read
    // and the clip keeps exactly its length at that rate.
    if (format_.sampleRate > 0)
        layout->sampleRate = format_.sampleRate;
    if (format_.channels > 0)
        layout->channels = format_.channels;
    outcome.sampleRate = layout->sampleRate;
    outcome.channels = layout->channels;
    outcome.frames = layout->frames();

    const auto instantOf = [&outcome](std::int64_t frame) {
        return outcome.from + timeline::durationOfFrames(frame, outcome.sampleRate);
    };
    auto shortfalls = std::make_shared<audio::SpanShortfalls>();
    audio::RangeOptions options;
    options.threads = control.threads;
    options.cancel = control.cancel;
    options.progress = control.progress;
    options.notWritten = "Het fragment is niet geschreven";
    options.placeOf = [&](std::int64_t frame, int) {
        return (timeline::timeText(instantOf(frame), clock) +
                timeline::offsetText(instantOf(frame), clock))
            .toStdString();
    };
    const auto file = audio::makeSndfileWriter();
    LoudnessTapWriter writer(*file);
    const zendarc::Result<audio::WrittenRange> written =
        audio::writeRange(audio::SpanSource::opener(layout, audio::AudioDecoder::open, shortfalls),
                          0, outcome.frames, staged, writer, options);
    if (!written)
        return written.failure();
    outcome.loudness = writer.figures();
    for (const audio::SpanShortfalls::Stretch& stretch : shortfalls->stretches()) {
        const std::size_t source = pieceSources[stretch.piece];
        outcome.shortfalls.push_back({source, outcome.sources[source].fileName,
                                      instantOf(stretch.from), instantOf(stretch.to),
                                      stretch.to - stretch.from});
        outcome.missingFrames += stretch.to - stretch.from;
    }
    return outcome;
}

} // namespace clip
