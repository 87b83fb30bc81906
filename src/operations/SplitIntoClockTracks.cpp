#include "operations/SplitIntoClockTracks.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/SpanSource.h"
#include "audio/write/SndfileWriter.h"
#include "burn/CdCacheFolder.h"
#include "clip/DecoderDurationSource.h"
#include "files/ReplacingFile.h"
#include "result/FailureLog.h"
#include "units/Frames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace operations {

using timeline::Instant;
using timeline::TimelineEntry;

namespace {

constexpr int Channels = clip::CdFormat.channels;
constexpr std::size_t SilenceFrames = 16 * 1024;

std::filesystem::path native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The stretch from `start` as one span of its recordings and gaps, each recording opened
// once here to learn its format; a recording that no longer opens fails the split.
zendarc::Result<audio::SpanLayout> spanOf(const timeline::Timeline& stretch, Instant start) {
    std::vector<audio::SpanPiece> pieces;
    std::map<QString, audio::SpanPiece> formats;
    for (const TimelineEntry& entry : stretch.entries()) {
        audio::SpanPiece piece;
        piece.startNanos = entry.start - start;
        piece.endNanos = entry.end - start;
        if (entry.isAudio()) {
            auto known = formats.find(entry.path);
            if (known == formats.end()) {
                const auto decoder = audio::AudioDecoder::open(native(entry.path));
                if (!decoder)
                    return zendarc::withKind(
                        zendarc::failure(entry.fileName + QStringLiteral(": ") +
                                             zendarc::messageText(decoder.failure()),
                                         zendarc::detailText(decoder.failure())),
                        zendarc::FailureKind::SourceFailed);
                audio::SpanPiece format;
                format.file = native(entry.path);
                format.fileRate = (*decoder)->info().sampleRate;
                format.fileChannels = (*decoder)->info().channels;
                format.exactSeekDecodesFromStart = (*decoder)->exactSeekDecodesFromStart();
                known = formats.emplace(entry.path, format).first;
            }
            piece.file = known->second.file;
            piece.fileRate = known->second.fileRate;
            piece.fileChannels = known->second.fileChannels;
            piece.exactSeekDecodesFromStart = known->second.exactSeekDecodesFromStart;
            piece.firstFrame = entry.firstFrame;
            piece.endFrame = entry.endFrame;
        }
        pieces.push_back(std::move(piece));
    }
    return audio::makeSpanLayout(std::move(pieces));
}

// The span's frames in CD format, in order, handed out by count across the source's
// blocks; past the source's end they are silence.
class CdFrames {
public:
    CdFrames(audio::SpanSource& source, const JobControl& control)
        : source_(source), control_(control) {}

    // Moves to `frame` of the span's own axis, dropping what was read ahead.
    void seek(std::int64_t frame) {
        source_.seek(frame);
        pending_ = nullptr;
        pendingFrames_ = 0;
    }

    // Hands the next `frames` frames to write(samples, count), silence to fill(count);
    // false when either fails or the job is cancelled.
    template <class Write, class Fill>
    bool take(std::int64_t frames, const Write& write, const Fill& fill) {
        while (frames > 0) {
            if (control_.cancelled())
                return false;
            if (pendingFrames_ == 0) {
                const audio::DecodedBlock block = source_.read();
                if (block.frames == 0)
                    return !control_.cancelled() && fill(frames);
                pending_ = static_cast<const std::int16_t*>(block.data);
                pendingFrames_ = block.frames;
            }
            const auto count = static_cast<std::size_t>(
                std::min<std::int64_t>(frames, static_cast<std::int64_t>(pendingFrames_)));
            if (!write(pending_, count))
                return false;
            pending_ += count * static_cast<std::size_t>(Channels);
            pendingFrames_ -= count;
            frames -= static_cast<std::int64_t>(count);
        }
        return true;
    }

private:
    audio::SpanSource& source_;
    const JobControl& control_;
    const std::int16_t* pending_ = nullptr;
    std::size_t pendingFrames_ = 0;
};

// One track written beside its place and renamed onto it when complete, so a track that is
// not finished leaves no file.
class TrackFile {
public:
    explicit TrackFile(const QString& path) : staged_(native(path)) {}

    bool open(std::int64_t frames) {
        if (!staged_.open())
            return stagingFailed();
        return writer_.open(staged_.temporary(), clip::CdFormat.sampleRate, Channels, frames) ||
               writerFailed();
    }
    bool write(const std::int16_t* samples, std::size_t frames) {
        return writer_.write(samples, frames) || writerFailed();
    }
    bool writeSilence(std::int64_t frames) {
        if (silence_.empty())
            silence_.assign(SilenceFrames * Channels, 0);
        for (std::int64_t done = 0; done < frames;) {
            const auto count = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(SilenceFrames), frames - done));
            if (!write(silence_.data(), count))
                return false;
            done += static_cast<std::int64_t>(count);
        }
        return true;
    }
    bool commit() {
        if (!writer_.close())
            return writerFailed();
        return staged_.commit() || stagingFailed();
    }
    // The reason in Dutch, and the system's own words for the log.
    const QString& error() const { return error_; }
    const QString& systemError() const { return systemError_; }

private:
    bool stagingFailed() {
        error_ = staged_.error();
        systemError_ = staged_.systemError();
        return false;
    }
    bool writerFailed() {
        error_ = QString::fromStdString(writer_.error());
        systemError_ = QString::fromStdString(writer_.systemError());
        return false;
    }

    ReplacingFile staged_;
    audio::SndfileWriter writer_;
    std::vector<std::int16_t> silence_;
    QString error_;
    QString systemError_;
};

zendarc::Failure cancelledFailure() {
    return zendarc::withKind(
        zendarc::failure(QStringLiteral("Het in delen zetten werd afgebroken."),
                         QStringLiteral("clock tracks: cancelled")),
        zendarc::FailureKind::Cancelled);
}

} // namespace

zendarc::Result<ClockTrackFiles> splitIntoClockTracks(const timeline::Timeline& range,
                                                      const std::vector<clip::ClockPiece>& pieces,
                                                      const timeline::LocalClock& clock,
                                                      JobControl& control) {
    ClockTrackFiles outcome;
    std::vector<bool> hasAudio;
    for (const clip::ClockPiece& piece : pieces)
        hasAudio.push_back(range.slice(piece.start, piece.end).hasAudio());
    if (std::find(hasAudio.begin(), hasAudio.end(), true) == hasAudio.end())
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("Er is geen opname in het gekozen tijdvak."),
                             QStringLiteral("clock tracks: every track would be silent")),
            zendarc::FailureKind::NoAudio);

    const Instant start = pieces.front().start;
    const zendarc::Result<audio::SpanLayout> layout =
        spanOf(range.slice(start, pieces.back().end), start);
    if (!layout)
        return layout.failure();
    const auto span = std::make_shared<const audio::SpanLayout>(*layout);

    CdCacheFolder::removeStale();
    QDir().mkpath(CdCacheFolder::location());
    zendarc::Result<std::unique_ptr<CdCacheFolder>> made = CdCacheFolder::create();
    if (!made)
        return made.failure();
    outcome.folder = std::move(*made);

    audio::SpanSource source(span, &control.cancelFlag());
    source.setOutput({audio::SampleType::Int16, clip::CdFormat.sampleRate, Channels});
    CdFrames frames(source, control);
    const auto cdFrame = [start](Instant instant) {
        return units::framesIn(instant - start, clip::CdFormat.sampleRate);
    };
    std::int64_t total = 0;
    for (const clip::ClockPiece& piece : pieces)
        total += cdFrame(piece.end) - cdFrame(piece.start);

    std::int64_t position = 0; // the next frame `frames` hands out, from the stretch's start
    std::int64_t done = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const clip::ClockPiece& piece = pieces[i];
        control.setTask(QStringLiteral("Deel %1 van %2").arg(i + 1).arg(pieces.size()));
        const std::int64_t first = cdFrame(piece.start);
        const std::int64_t length = cdFrame(piece.end) - first;
        if (first != position)
            frames.seek(units::framesIn(piece.start - start, span->sampleRate));
        position = first + length;
        const auto counted = [&](std::size_t count) {
            done += static_cast<std::int64_t>(count);
            control.setProgress(done, total);
        };
        if (!hasAudio[i]) {
            // Read through, so the resampler runs on across the left-out piece.
            if (!frames.take(
                    length,
                    [&](const std::int16_t*, std::size_t count) {
                        counted(count);
                        return true;
                    },
                    [&](std::int64_t count) {
                        counted(static_cast<std::size_t>(count));
                        return true;
                    }))
                return cancelledFailure();
            outcome.silent.push_back(piece);
            continue;
        }
        const QString target =
            QDir(outcome.folder->path()).filePath(clip::clockTrackName(piece.start, clock));
        TrackFile track(target);
        const auto unwritable = [&] {
            return zendarc::withKind(
                zendarc::failure(QStringLiteral("De track %1 kon niet geschreven worden in %2: %3")
                                     .arg(QFileInfo(target).fileName(),
                                          QDir::toNativeSeparators(outcome.folder->path()),
                                          track.error()),
                                 target + QStringLiteral(": ") + track.systemError()),
                zendarc::FailureKind::WriteFailed);
        };
        if (!track.open(length))
            return unwritable();
        const bool taken = frames.take(
            length,
            [&](const std::int16_t* samples, std::size_t count) {
                counted(count);
                return track.write(samples, count);
            },
            [&](std::int64_t count) {
                counted(static_cast<std::size_t>(count));
                return track.writeSilence(count);
            });
        if (control.cancelled())
            return cancelledFailure();
        if (!taken || !track.commit())
            return unwritable();
        const timeline::Timeline part = range.slice(piece.start, piece.end);
        for (const TimelineEntry& entry : part.entries())
            if (!entry.isAudio())
                outcome.gaps.push_back(entry);
        outcome.files.append(target);
        outcome.pieces.push_back(piece);
    }
    return outcome;
}

zendarc::Result<ClockTrackFiles> splitRecordingIntoClockTracks(const QString& path, int minutes,
                                                               JobControl& control) {
    const timeline::LocalClock clock;
    clip::DecoderDurationSource durations;
    const std::optional<timeline::Timeline> range = clip::recordingTimeline(path, durations, clock);
    if (!range)
        return zendarc::failure(
            QStringLiteral("%1 is geen opname met datum en uur in de naam, of kan niet "
                           "gelezen worden.")
                .arg(QFileInfo(path).fileName()),
            path + QStringLiteral(": no date and hour in the name, or no decodable audio"));
    return splitIntoClockTracks(
        *range,
        clip::clockPieces(range->from(), range->to(),
                          timeline::Duration{minutes} * 60 * timeline::NanosPerSecond, clock),
        clock, control);
}

} // namespace operations
