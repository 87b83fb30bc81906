#include "operations/WriteDisc.h"

#include "burn/CdLayout.h"
#include "burn/api/CdWriter.h"
#include "operations/WriteReport.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"

namespace operations {

namespace {

// The playing time of a size the writer reports in bytes of its 2048-byte blocks, one
// block a CD sector.
timeline::Duration playingTime(std::int64_t bytes) {
    const std::int64_t sectors = bytes / cdlayout::ReportedBlockBytes;
    return sectors * timeline::NanosPerSecond / cdlayout::SectorsPerSecond;
}

QString phaseTask(int phase) {
    switch (phase) {
    case CdWriter::PhaseAnalysing:
        return QStringLiteral("De tracks worden geteld");
    case CdWriter::PhaseReading:
        return QStringLiteral("De tracks worden gelezen");
    case CdWriter::PhaseWriting:
        return QStringLiteral("De tracks worden geschreven");
    default:
        return QStringLiteral("De CD wordt afgesloten");
    }
}

} // namespace

WriteDisc::WriteDisc(CdWriter& writer, DiscRequest request, QObject* parent)
    : QObject(parent), writer_(writer), request_(std::move(request)) {}

WriteDisc::~WriteDisc() {
    cancel();
}

std::optional<zendarc::Failure> WriteDisc::trackCountRefusal(qsizetype count) {
    if (count <= CdWriter::MaxTracks)
        return std::nullopt;
    return zendarc::failure(QStringLiteral("Dat worden %1 tracks; een CD heeft er ten hoogste %2.")
                                .arg(count)
                                .arg(CdWriter::MaxTracks),
                            QStringLiteral("%1 tracks").arg(count));
}

// By the writer's estimate of the list in the write mode, against the room its disc has.
std::optional<zendarc::Failure> WriteDisc::sizeRefusal() const {
    if (!writer_.AtipValid())
        return std::nullopt;
    const std::int64_t needed = writer_.EstimatedWriteSize();
    const std::int64_t used = writer_.DiscUsedSize();
    const std::int64_t room = writer_.AtipCapacity() - used;
    if (needed <= room)
        return std::nullopt;
    const QString fits = used == 0 ? QStringLiteral("op één CD past ten hoogste %1")
                                   : QStringLiteral("op deze CD past nog ten hoogste %1");
    return zendarc::failure(
        QStringLiteral("Dat is %1 audio; ").arg(timeline::lengthText(playingTime(needed))) +
            fits.arg(timeline::lengthText(playingTime(room))) + u'.',
        QStringLiteral("%1 bytes needed, %2 free").arg(needed).arg(room));
}

void WriteDisc::start() {
    running_ = true;
    connect(&writer_, &CdWriter::ErrorEx, this, &WriteDisc::takeWriterError);
    if (std::optional<zendarc::Failure> refused = trackCountRefusal(request_.tracks.size())) {
        end(Ending::TooManyTracks, std::move(*refused));
        return;
    }
    while (writer_.TrackCount() > 0)
        writer_.RemoveTrack(writer_.TrackCount() - 1);
    for (const QString& track : std::as_const(request_.tracks))
        writer_.AddTrack(track);
    writer_.setWriteMode(request_.writeMode);
    writer_.setCdText(request_.cdText);
    writer_.setStationName(request_.stationName);
    writer_.setVerifyAfterWrite(request_.verify);
    writer_.ReadDiscInfo();
    if (errorText_) {
        end(Ending::Failed, zendarc::failure(*errorText_, QStringLiteral("before the write")));
        return;
    }
    if (std::optional<zendarc::Failure> refused = sizeRefusal()) {
        end(Ending::TooLarge, std::move(*refused));
        return;
    }
    connect(&writer_, &CdWriter::OperationProgress, this, &WriteDisc::writerProgress);
    writer_.StartWrite();
    // A refusal of the writer's comes before StartWrite returns, and no progress after it.
    if (running_ && errorText_)
        end(Ending::Failed, zendarc::failure(*errorText_, QStringLiteral("refused by the writer")));
}

void WriteDisc::cancel() {
    if (!running_)
        return;
    // The writer is idle when this returns and reports nothing more of the write.
    writer_.AbortOperation();
    end(Ending::Cancelled, zendarc::failure(QStringLiteral("Het schrijven werd afgebroken."),
                                            QStringLiteral("cancelled")));
}

void WriteDisc::takeWriterError(std::int32_t code, const QString& text) {
    if (errorText_)
        return;
    errorText_ = text;
    writerError_ = code;
}

void WriteDisc::writerProgress(short percent) {
    switch (readWriteReport(percent, writer_.CurrentOperation(), errorText_.has_value())) {
    case WriteReport::Writing:
    case WriteReport::Closing:
        showPhase();
        if (percent != percent_) {
            percent_ = percent;
            Q_EMIT progressChanged(percent);
        }
        break;
    case WriteReport::Completed:
        end(Ending::Written,
            WrittenDisc{static_cast<int>(request_.tracks.size()), writer_.VerifyReport()});
        break;
    case WriteReport::Failed:
        end(Ending::Failed,
            zendarc::failure(*errorText_, QStringLiteral("writer error %1").arg(writerError_)));
        break;
    case WriteReport::Stalled:
        end(Ending::Failed,
            zendarc::failure(QStringLiteral("Het schrijven is gestopt voordat de CD klaar was."),
                             QStringLiteral("the writer went idle without closing the disc")));
        break;
    case WriteReport::Other:
        break;
    }
}

void WriteDisc::showPhase() {
    const QString task = writer_.CurrentOperation() == CdWriter::OperationClosing
                             ? phaseTask(CdWriter::PhaseClosing)
                             : phaseTask(writer_.WritePhase());
    if (task == task_)
        return;
    task_ = task;
    // Each phase counts from 0 again.
    percent_ = -1;
    Q_EMIT taskChanged(task);
}

void WriteDisc::end(Ending ending, zendarc::Result<WrittenDisc> result) {
    disconnect(&writer_, nullptr, this, nullptr);
    running_ = false;
    ending_ = ending;
    result_.emplace(std::move(result));
    Q_EMIT finished();
}

} // namespace operations
