#include "operations/MeasureLoudness.h"

#include "audio/decode/AudioDecoder.h"
#include "files/FileNames.h"
#include "index/ArchiveIndex.h"
#include "index/IndexLoudness.h"
#include "loudness/LoudnessMeter.h"
#include "loudness/LoudnessSum.h"
#include "platform/UserFolders.h"
#include "result/FailureLog.h"
#include "timeline/TimelineBuilder.h"

#include <memory>

namespace operations {

namespace {

zendarc::Failure failed(zendarc::FailureKind kind, const QString& message,
                        const QString& detail = {}) {
    return zendarc::withKind(zendarc::failure(message, detail), kind);
}

} // namespace

MeasureLoudness::MeasureLoudness(timeline::DurationSource& durations, timeline::LocalClock clock)
    : durations_(durations), clock_(std::move(clock)) {}

zendarc::Result<loudness::RecordingLoudness> MeasureLoudness::measureFile(const QString& path,
                                                                          std::int64_t first,
                                                                          std::int64_t end,
                                                                          JobControl& control) {
    auto opened = audio::AudioDecoder::open(FileNames::toPath(path), &control.cancelFlag());
    if (!opened)
        return opened.failure();
    audio::AudioDecoder& decoder = **opened;
    decoder.setOutput({audio::SampleType::Int16, 0, 0});
    if (first > 0 && !decoder.seek(first))
        return failed(zendarc::FailureKind::SourceFailed,
                      QStringLiteral("%1 kan niet gelezen worden.").arg(path),
                      path + QStringLiteral(": the seek failed"));
    decoder.setEnd(end);
    loudness::LoudnessMeter meter;
    meter.prepare(1, decoder.info().sampleRate, decoder.info().channels);
    meter.begin(0, first);
    std::int64_t delivered = 0;
    for (audio::DecodedBlock block = decoder.read(); block.frames > 0; block = decoder.read()) {
        meter.samples(0, static_cast<const std::int16_t*>(block.data), block.frames);
        delivered += static_cast<std::int64_t>(block.frames);
        if (end > first)
            control.setProgress(delivered, end - first);
    }
    meter.end(0, delivered, decoder.damaged());
    if (control.cancelled())
        return failed(zendarc::FailureKind::Cancelled, QStringLiteral("Afgebroken."));
    if (decoder.damaged())
        return failed(zendarc::FailureKind::SourceFailed,
                      QStringLiteral("%1 is beschadigd; de luidheid is niet gemeten.").arg(path),
                      path + QStringLiteral(": damaged where the stretch needs it"));
    return meter.result();
}

zendarc::Result<StretchLoudness> MeasureLoudness::run(const QString& recordingsFolder,
                                                      timeline::Instant from, timeline::Instant to,
                                                      const IndexedLoudness& indexed,
                                                      JobControl& control) const {
    control.setTask(QStringLiteral("De opnames van het tijdvak worden opgezocht ..."));
    const timeline::Timeline range =
        timeline::TimelineBuilder(recordingsFolder, durations_, clock_).build(from, to);
    if (!range.hasAudio())
        return failed(zendarc::FailureKind::NoAudio,
                      QStringLiteral("Er is geen opname in het gekozen tijdvak."));
    StretchLoudness outcome;
    std::vector<loudness::RecordingLoudness> parts;
    for (const timeline::TimelineEntry& entry : range.entries()) {
        if (control.cancelled())
            return failed(zendarc::FailureKind::Cancelled, QStringLiteral("Afgebroken."));
        if (!entry.isAudio()) {
            outcome.gaps.push_back(entry);
            continue;
        }
        if (entry.firstFrame == 0 && indexed) {
            // The index measured the recording whole: it serves when the stretch holds it all.
            if (auto known = indexed(entry.fileName); known && known->frames <= entry.endFrame) {
                parts.push_back(std::move(*known));
                outcome.fromIndex.append(entry.fileName);
                continue;
            }
        }
        control.setTask(QStringLiteral("De luidheid van %1 wordt gemeten ...").arg(entry.fileName));
        auto measured = measureFile(entry.path, entry.firstFrame, entry.endFrame, control);
        if (!measured)
            return measured.failure();
        parts.push_back(std::move(*measured));
        outcome.measured.append(entry.fileName);
    }
    std::vector<const loudness::RecordingLoudness*> all;
    for (const loudness::RecordingLoudness& part : parts)
        all.push_back(&part);
    outcome.figures = loudness::combinedFigures(all);
    return outcome;
}

IndexedLoudness indexedLoudness(const QString& recordingsFolder) {
    IndexOptions options;
    options.readRecordings = false;
    auto index = std::make_shared<ArchiveIndex>(recordingsFolder, cacheFolder(), options);
    index->updateNow();
    auto reader = std::make_shared<IndexLoudness>(*index);
    return [index, reader](const QString& fileName) { return reader->recording(fileName); };
}

} // namespace operations
