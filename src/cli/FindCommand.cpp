#include "cli/FindCommand.h"

#include "cli/JobRun.h"
#include "clip/DecoderDurationSource.h"
#include "operations/FindEvidence.h"
#include "operations/Job.h"
#include "platform/UserFolders.h"
#include "result/FailureLog.h"
#include "settings/ZendarcSettings.h"
#include "timeline/ClockText.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace cli {

namespace {

QString secondsText(timeline::Duration duration) {
    return QLocale(QLocale::Dutch)
        .toString(static_cast<double>(duration) / timeline::NanosPerSecond, 'f', 3);
}

double seconds(timeline::Duration duration) {
    return static_cast<double>(duration) / timeline::NanosPerSecond;
}

} // namespace

FindCommand::FindCommand(const CliContext& context, QTextStream& out, QTextStream& err)
    : context_(context), out_(out), err_(err) {}

int FindCommand::fail(int exitCode, const QString& message, const QString& detail) {
    err_ << QStringLiteral("zendarc-cli: ") << message << u'\n';
    if (!detail.isEmpty())
        err_ << QStringLiteral("zendarc-cli: (") << detail << u')' << u'\n';
    err_.flush();
    return exitCode;
}

std::optional<int> FindCommand::read(const QStringList& arguments) {
    const QString usageLine = QStringLiteral(
        "Gebruik: zendarc-cli find FRAGMENT --from DATUM --to DATUM [--json] [--min-score S] "
        "[--evidence VOORVOEGSEL]. Zie zendarc-cli --help.");
    QString clip;
    QString from;
    QString to;
    QString minimum;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        std::optional<QString> value;
        if (const qsizetype equals = name.indexOf(u'=');
            name.startsWith(QStringLiteral("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        if (name == QStringLiteral("--json")) {
            if (value)
                return fail(UsageError, QStringLiteral("--json neemt geen waarde."));
            json_ = true;
            continue;
        }
        QString* target = nullptr;
        if (name == QStringLiteral("--from"))
            target = &from;
        else if (name == QStringLiteral("--to"))
            target = &to;
        else if (name == QStringLiteral("--min-score"))
            target = &minimum;
        else if (name == QStringLiteral("--evidence"))
            target = &evidencePrefix_;
        else if (name.startsWith(u'-') && name != QStringLiteral("-"))
            return fail(UsageError,
                        QStringLiteral("Onbekende optie \"%1\". ").arg(name) + usageLine);
        if (target == nullptr) {
            if (!clip.isEmpty())
                return fail(UsageError, usageLine);
            clip = name;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size())
                return fail(UsageError,
                            QStringLiteral("%1 mist een waarde. ").arg(name) + usageLine);
            value = arguments.at(++i);
        }
        *target = *value;
    }
    if (clip.isEmpty() || from.isEmpty() || to.isEmpty())
        return fail(UsageError, usageLine);
    if (!minimum.isEmpty()) {
        bool ok = false;
        request_.minimumScore = minimum.toInt(&ok);
        if (!ok || request_.minimumScore < 1)
            return fail(UsageError,
                        QStringLiteral("--min-score is een geheel getal vanaf 1, niet \"%1\".")
                            .arg(minimum));
    }
    for (const auto& [text, day] : {std::pair{from, &request_.firstDay}, {to, &request_.lastDay}}) {
        const auto parsed = timeline::parseDate(text);
        if (!parsed)
            return fail(BadDateOrTime,
                        QStringLiteral("\"%1\" is geen geldige datum; schrijf dd-mm-jjjj of "
                                       "jjjj-mm-dd.")
                            .arg(text));
        *day = *parsed;
    }
    if (request_.firstDay > request_.lastDay)
        return fail(BadDateOrTime, QStringLiteral("--from (%1) ligt na --to (%2).")
                                       .arg(timeline::dateText(request_.firstDay),
                                            timeline::dateText(request_.lastDay)));
    request_.clip = operations::ClipSource::ofFile(QFileInfo(clip).absoluteFilePath());
    return std::nullopt;
}

QString FindCommand::hitLine(const operations::FoundClip& hit) const {
    return QStringLiteral("%1 %2%3  %4 s  %5 (op %6 s)  score %7\n")
        .arg(timeline::dateText(hit.date), timeline::timeText(hit.start, context_.clock),
             timeline::offsetText(hit.start, context_.clock), secondsText(hit.length), hit.fileName,
             secondsText(hit.offset))
        .arg(hit.score);
}

QString FindCommand::json(const operations::FindSummary& summary) const {
    QJsonArray hits;
    for (const operations::FoundClip& hit : summary.hits) {
        const auto stamp = [&](timeline::Instant instant) {
            const QDateTime local = context_.clock.toLocal(instant);
            return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
        };
        hits.append(QJsonObject{
            {QStringLiteral("date"), hit.date.toString(Qt::ISODate)},
            {QStringLiteral("start"), stamp(hit.start)},
            {QStringLiteral("clip_start"), stamp(hit.clipStart)},
            {QStringLiteral("length_seconds"), seconds(hit.length)},
            {QStringLiteral("file"), hit.fileName},
            {QStringLiteral("file_offset_seconds"), seconds(hit.offset)},
            {QStringLiteral("score"), hit.score},
        });
    }
    QJsonArray skipped;
    for (const operations::NotSearched& file : summary.notSearched)
        skipped.append(QJsonObject{{QStringLiteral("file"), file.fileName},
                                   {QStringLiteral("reason"), file.reason}});
    const QJsonObject report{
        {QStringLiteral("clip"), request_.clip.audioFile},
        {QStringLiteral("clip_sha256"), summary.clipSha256},
        {QStringLiteral("clip_seconds"), seconds(summary.clipLength)},
        {QStringLiteral("from"), request_.firstDay.toString(Qt::ISODate)},
        {QStringLiteral("to"), request_.lastDay.toString(Qt::ISODate)},
        {QStringLiteral("min_score"), request_.minimumScore},
        {QStringLiteral("recordings_searched"), summary.recordingsSearched},
        {QStringLiteral("not_searched"), skipped},
        {QStringLiteral("hits"), hits},
    };
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented));
}

int FindCommand::run(const QString& recordingsFolder, operations::WorkQueue& queue) {
    request_.recordingsFolder = recordingsFolder;
    request_.indexCacheFolder = cacheFolder();
    clip::DecoderDurationSource durations;
    const operations::FindClip find(durations, context_.clock);
    operations::Operation<operations::FindSummary> job([&](operations::JobControl& control) {
        return find.run(
            request_,
            [this](const operations::FoundClip& hit) {
                if (!json_) {
                    out_ << hitLine(hit);
                    out_.flush();
                }
            },
            control);
    });
    if (const int signal = runJob(job, queue); signal != 0)
        return fail(
            StoppedBySignal + signal,
            QStringLiteral("afgebroken door signaal %1; er is niets achtergelaten.").arg(signal));
    const zendarc::Result<operations::FindSummary>& summary = *job.result();
    if (!summary) {
        const zendarc::Failure& failure = summary.failure();
        const int code = failure.kind == zendarc::FailureKind::NoAudio      ? NoAudio
                         : failure.kind == zendarc::FailureKind::BadRequest ? BadDateOrTime
                                                                            : Failed;
        return fail(code, zendarc::messageText(failure), zendarc::detailText(failure));
    }
    for (const operations::NotSearched& file : summary->notSearched)
        err_ << QStringLiteral("zendarc-cli: let op: %1 is niet doorzocht: %2.\n")
                    .arg(file.fileName, file.reason);
    if (json_)
        out_ << json(*summary);
    out_.flush();
    if (!evidencePrefix_.isEmpty()) {
        const auto written = operations::writeFindEvidence(
            QFileInfo(evidencePrefix_).absoluteFilePath(), request_, *summary,
            operations::evidenceFacts(ZendarcSettings::read(context_.settingsFile).station,
                                      context_.now),
            context_.clock);
        if (!written)
            return fail(
                written.failure().kind == zendarc::FailureKind::WriteFailed ? Unwritable : Failed,
                zendarc::messageText(written.failure()), zendarc::detailText(written.failure()));
    }
    err_ << QStringLiteral("zendarc-cli: %1 keer gevonden in %2 doorzochte opnames van %3 tot en "
                           "met %4.\n")
                .arg(summary->hits.size())
                .arg(summary->recordingsSearched)
                .arg(timeline::dateText(request_.firstDay), timeline::dateText(request_.lastDay));
    err_.flush();
    return summary->hits.empty() ? NothingFound : Success;
}

} // namespace cli
