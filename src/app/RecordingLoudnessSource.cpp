#include "app/RecordingLoudnessSource.h"

#include "index/ArchiveIndex.h"
#include "index/IndexLoudness.h"
#include "loudness/LoudnessText.h"
#include "operations/Job.h"
#include "operations/MeasureLoudness.h"
#include "result/FailureLog.h"

#include <QFileInfo>

RecordingLoudnessSource::RecordingLoudnessSource(
    std::function<const ArchiveIndex*()> index, operations::WorkQueue& queue,
    std::function<void(const QString& path, const LoudnessSeries&)> deliver)
    : index_(std::move(index)), queue_(queue), deliver_(std::move(deliver)) {}

RecordingLoudnessSource::~RecordingLoudnessSource() = default;

LoudnessSeries RecordingLoudnessSource::seriesOf(const loudness::RecordingLoudness& measured) {
    return {measured.shortTermLufs,
            measured.truePeakDbtp,
            LoudnessText::summary(measured.figures),
            {},
            {}};
}

LoudnessSeries RecordingLoudnessSource::seriesFor(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (const ArchiveIndex* index = index_ ? index_() : nullptr) {
        IndexLoudness reader(*index);
        if (const auto measured = reader.recording(name)) {
            job_.reset();
            LoudnessSeries series = seriesOf(*measured);
            if (const auto entry = index->entry(name))
                if (const auto hour = index->hour(entry->hour.date, entry->hour.hour))
                    if (const auto figures = reader.together(*hour))
                        series.hourFigures = LoudnessText::summary(*figures);
            return series;
        }
    }
    measure(path);
    return {{}, {}, {}, QStringLiteral("wordt gemeten ..."), {}};
}

void RecordingLoudnessSource::measure(const QString& path) {
    using Measurement = operations::Operation<loudness::RecordingLoudness>;
    auto job = std::make_unique<Measurement>([path](operations::JobControl& control) {
        return operations::MeasureLoudness::measureFile(path, 0, -1, control);
    });
    Measurement* running = job.get();
    connect(running, &operations::Job::finished, this, [this, running, path] {
        if (job_.get() != running || running->cancelled())
            return;
        const auto& result = *running->result();
        deliver_(path, result ? seriesOf(*result)
                              : LoudnessSeries{{},
                                               {},
                                               {},
                                               QStringLiteral("niet gemeten: ") +
                                                   zendarc::messageText(result.failure()),
                                               {}});
    });
    job_ = std::move(job); // the one before is cancelled as it goes
    running->start(queue_);
}
