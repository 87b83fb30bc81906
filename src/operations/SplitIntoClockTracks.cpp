#include "operations/SplitIntoClockTracks.h"

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/SpanSource.h"
#include "audio/write/RangeWriter.h"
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

zendarc::Failure unwritableTrack(const QString& target, const QString& folder,
                                 const QString& reason, const QString& systemReason) {
    return zendarc::withKind(
        zendarc::failure(
            QStringLiteral("De track %1 kon niet geschreven worden in %2: %3")
                .arg(QFileInfo(target).fileName(), QDir::toNativeSeparators(folder), reason),
            target + QStringLiteral(": ") + systemReason),
        zendarc::FailureKind::WriteFailed);
}

// The pieces of a stretch on the CD's frame axis, counted from the first piece's start.
struct TrackPlan {
    const timeline::Timeline& range;
    const std::vector<clip::ClockPiece>& pieces;
    const timeline::LocalClock& clock;
    std::vector<bool> hasAudio;
    Instant start = 0;
    std::int64_t total = 0; // frames of every piece

    std::int64_t cdFrame(Instant instant) const {
        return units::framesIn(instant - start, clip::CdFormat.sampleRate);
    }
    QString target(const CdCacheFolder& folder, std::size_t piece) const {
        return QDir(folder.path()).filePath(clip::clockTrackName(pieces[piece].start, clock));
    }
};

// A piece written: its file, and the gaps it fills with silence.
void addTrack(ClockTrackFiles& outcome, const TrackPlan& plan, std::size_t piece,
              const QString& file) {
    const timeline::Timeline part =
        plan.range.slice(plan.pieces[piece].start, plan.pieces[piece].end);
    for (const TimelineEntry& entry : part.entries())
        if (!entry.isAudio())
            outcome.gaps.push_back(entry);
    outcome.files.append(file);
    outcome.pieces.push_back(plan.pieces[piece]);
}

// A span already at the CD's rate, whose files are too, needs no resampler: its frames are
// the CD's, and each track can be decoded in parts side by side, sample for sample as one
// decode in order gives them.
bool decodesInParts(const audio::SpanLayout& span) {
    return span.sampleRate == clip::CdFormat.sampleRate &&
           std::all_of(span.pieces.begin(), span.pieces.end(), [](const audio::SpanPiece& piece) {
               return piece.file.empty() || piece.fileRate == clip::CdFormat.sampleRate;
           });
}

// Writes each track of a span that decodesInParts() through the write engine. A recording
// that cannot be read whole leaves `damaged` set and the tracks unwritten, so that the
// caller can write them in order instead, as before.
zendarc::Result<void> writeInParts(const TrackPlan& plan, audio::SpanLayout span,
                                   ClockTrackFiles& outcome, JobControl& control, bool& damaged) {
    span.channels = clip::CdFormat.channels;
    const audio::SourceOpener open =
        audio::SpanSource::opener(std::make_shared<const audio::SpanLayout>(std::move(span)));
    std::int64_t done = 0;
    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        control.setTask(QStringLiteral("Deel %1 van %2").arg(i + 1).arg(plan.pieces.size()));
        const clip::ClockPiece& piece = plan.pieces[i];
        const std::int64_t first = plan.cdFrame(piece.start);
        const std::int64_t end = plan.cdFrame(piece.end);
        if (!plan.hasAudio[i]) {
            done += end - first;
            control.setProgress(done, plan.total);
            outcome.silent.push_back(piece);
            continue;
        }
        const QString target = plan.target(*outcome.folder, i);
        ReplacingFile staged(native(target));
        const auto writer = audio::makeSndfileWriter();
        audio::RangeOptions options;
        options.cancel = &control.cancelFlag();
        options.progress = [&](std::int64_t written, std::int64_t) {
            control.setProgress(done + written, plan.total);
        };
        const zendarc::Result<audio::WrittenRange> written =
            audio::writeRange(open, first, end, staged, *writer, options);
        if (control.cancelled())
            return cancelledFailure();
        if (!written && written.failure().kind == zendarc::FailureKind::SourceFailed) {
            damaged = true;
            return {};
        }
        if (!written)
            return unwritableTrack(target, outcome.folder->path(),
                                   QString::fromStdString(writer->error()),
                                   QString::fromStdString(written.failure().detail));
        if (!staged.commit())
            return unwritableTrack(target, outcome.folder->path(), staged.error(),
                                   staged.systemError());
        done += end - first;
        addTrack(outcome, plan, i, target);
    }
    return {};
}

// Writes the tracks from one source read in order through one resampler, so that every
// track boundary is sample-continuous whatever the recordings' rate. What cannot be read
// sounds as silence.
zendarc::Result<void> writeInOrder(const TrackPlan& plan, const audio::SpanLayout& layout,
                                   ClockTrackFiles& outcome, JobControl& control) {
    const auto span = std::make_shared<const audio::SpanLayout>(layout);
    audio::SpanSource source(span, &control.cancelFlag());
    source.setOutput({audio::SampleType::Int16, clip::CdFormat.sampleRate, Channels});
    CdFrames frames(source, control);
    std::int64_t position = 0; // the next frame `frames` hands out, from the stretch's start
    std::int64_t done = 0;
    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        const clip::ClockPiece& piece = plan.pieces[i];
        control.setTask(QStringLiteral("Deel %1 van %2").arg(i + 1).arg(plan.pieces.size()));
        const std::int64_t first = plan.cdFrame(piece.start);
        const std::int64_t length = plan.cdFrame(piece.end) - first;
        if (first != position)
            frames.seek(units::framesIn(piece.start - plan.start, span->sampleRate));
        position = first + length;
        const auto counted = [&](std::size_t count) {
            done += static_cast<std::int64_t>(count);
            control.setProgress(done, plan.total);
        };
        if (!plan.hasAudio[i]) {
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
        const QString target = plan.target(*outcome.folder, i);
        TrackFile track(target);
        const auto unwritable = [&] {
            return unwritableTrack(target, outcome.folder->path(), track.error(),
                                   track.systemError());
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
        addTrack(outcome, plan, i, target);
    }
    return {};
}

} // namespace

zendarc::Result<ClockTrackFiles> splitIntoClockTracks(const timeline::Timeline& range,
                                                      const std::vector<clip::ClockPiece>& pieces,
                                                      const timeline::LocalClock& clock,
                                                      JobControl& control) {
    ClockTrackFiles outcome;
    TrackPlan plan{range, pieces, clock, {}, pieces.front().start, 0};
    for (const clip::ClockPiece& piece : pieces) {
        plan.hasAudio.push_back(range.slice(piece.start, piece.end).hasAudio());
        plan.total += plan.cdFrame(piece.end) - plan.cdFrame(piece.start);
    }
    if (std::find(plan.hasAudio.begin(), plan.hasAudio.end(), true) == plan.hasAudio.end())
        return zendarc::withKind(
            zendarc::failure(QStringLiteral("Er is geen opname in het gekozen tijdvak."),
                             QStringLiteral("clock tracks: every track would be silent")),
            zendarc::FailureKind::NoAudio);

    const zendarc::Result<audio::SpanLayout> layout =
        spanOf(range.slice(plan.start, pieces.back().end), plan.start);
    if (!layout)
        return layout.failure();

    CdCacheFolder::removeStale();
    QDir().mkpath(CdCacheFolder::location());
    zendarc::Result<std::unique_ptr<CdCacheFolder>> made = CdCacheFolder::create();
    if (!made)
        return made.failure();
    outcome.folder = std::move(*made);

    if (decodesInParts(*layout)) {
        bool damaged = false;
        if (const zendarc::Result<void> written =
                writeInParts(plan, *layout, outcome, control, damaged);
            !written)
            return written.failure();
        if (!damaged)
            return outcome;
        // A damaged recording is written as reading it in order gives it, tracks and all.
        for (const QString& file : outcome.files)
            QFile::remove(file);
        outcome = ClockTrackFiles{std::move(outcome.folder), {}, {}, {}, {}};
    }
    if (const zendarc::Result<void> written = writeInOrder(plan, *layout, outcome, control);
        !written)
        return written.failure();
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
