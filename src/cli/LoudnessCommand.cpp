#include "cli/LoudnessCommand.h"

#include "cli/CliProgram.h"
#include "cli/JobRun.h"
#include "clip/DecoderDurationSource.h"
#include "index/HoursReport.h"
#include "loudness/LoudnessText.h"
#include "operations/Job.h"
#include "operations/MeasureLoudness.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

QString moment(timeline::Instant instant, const timeline::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock) + timeline::offsetText(instant, clock);
}

} // namespace

LoudnessCommand::LoudnessCommand(const timeline::LocalClock& clock, operations::WorkQueue& queue,
                                 QTextStream& out, QTextStream& err)
    : clock_(clock), queue_(queue), out_(out), err_(err) {}

int LoudnessCommand::run(const QString& recordingsFolder, timeline::Instant from,
                         timeline::Instant to, bool json) {
    clip::DecoderDurationSource durations;
    const operations::MeasureLoudness measure(durations, clock_);
    const operations::IndexedLoudness indexed = operations::indexedLoudness(recordingsFolder);
    operations::Operation<operations::StretchLoudness> job([&](operations::JobControl& control) {
        return measure.run(recordingsFolder, from, to, indexed, control);
    });
    if (const int signal = runJob(job, queue_); signal != 0) {
        err_ << QStringLiteral("zendarc-cli: afgebroken door signaal %1; er is niets "
                               "achtergelaten.\n")
                    .arg(signal);
        return StoppedBySignal + signal;
    }
    const zendarc::Result<operations::StretchLoudness>& result = *job.result();
    if (!result) {
        err_ << QStringLiteral("zendarc-cli: ") << zendarc::messageText(result.failure()) << u'\n';
        if (!result.failure().detail.empty())
            err_ << QStringLiteral("zendarc-cli: (") << zendarc::detailText(result.failure())
                 << u')' << u'\n';
        return result.failure().kind == zendarc::FailureKind::NoAudio ? NoAudio : Failed;
    }
    for (const timeline::TimelineEntry& gap : result->gaps)
        err_ << QStringLiteral("zendarc-cli: let op: van %1 tot %2 is er geen opname; die tijd "
                               "telt niet mee.\n")
                    .arg(moment(gap.start, clock_), moment(gap.end, clock_));
    if (json) {
        QJsonObject root = HoursReport::loudnessJson(result->figures).toObject();
        root[QStringLiteral("from")] = moment(from, clock_);
        root[QStringLiteral("to")] = moment(to, clock_);
        root[QStringLiteral("fromIndex")] = QJsonArray::fromStringList(result->fromIndex);
        root[QStringLiteral("measured")] = QJsonArray::fromStringList(result->measured);
        out_ << QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) << u'\n';
        return Success;
    }
    out_
        << QStringLiteral("Luidheid van %1 tot %2\n").arg(moment(from, clock_), moment(to, clock_));
    out_ << QStringLiteral("Geïntegreerd: %1\n")
                .arg(result->figures.hasLoudness()
                         ? LoudnessText::number(result->figures.integratedLufs) +
                               QStringLiteral(" LUFS")
                         : QStringLiteral("stil"));
    out_ << QStringLiteral("Bereik: %1 LU\n").arg(LoudnessText::number(result->figures.rangeLu));
    out_ << QStringLiteral("Ware piek: %1\n")
                .arg(result->figures.hasPeak()
                         ? LoudnessText::number(result->figures.truePeakDbtp) +
                               QStringLiteral(" dBTP")
                         : QStringLiteral("geen (digitale stilte)"));
    if (!result->fromIndex.isEmpty())
        out_ << QStringLiteral("Uit de index: %1\n")
                    .arg(result->fromIndex.join(QStringLiteral(", ")));
    if (!result->measured.isEmpty())
        out_ << QStringLiteral("Gemeten: %1\n").arg(result->measured.join(QStringLiteral(", ")));
    return Success;
}

} // namespace cli
