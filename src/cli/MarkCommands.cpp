#include "cli/MarkCommands.h"

#include "cli/JobRun.h"
#include "clip/DecoderDurationSource.h"
#include "operations/ExportCompilation.h"
#include "operations/Job.h"
#include "operations/MarkEditing.h"
#include "operations/MarkFolder.h"
#include "platform/UserFolders.h"
#include "result/FailureLog.h"
#include "timeline/ClockText.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <map>

namespace cli {

using units::Instant;

namespace {

const QString MarksUsage = QStringLiteral("Gebruik: zendarc-cli marks --from DATUM --to DATUM "
                                          "[--json]");
const QString AddUsage = QStringLiteral("Gebruik: zendarc-cli mark add --at \"DATUM TIJD\" "
                                        "[--to \"DATUM TIJD\"] --note TEKST");
const QString ExportUsage = QStringLiteral("Gebruik: zendarc-cli export --marks ID,ID,... -o "
                                           "BESTAND [--evidence] [--pause S]");

// "--name value" and "--name=value"; flags take no value. False with the error when the
// arguments do not fit.
bool readOptions(const QStringList& arguments, qsizetype first, const QStringList& valued,
                 const QStringList& flags, std::map<QString, QString>& options, QString& error) {
    for (qsizetype i = first; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        std::optional<QString> value;
        if (const qsizetype equals = name.indexOf(u'=');
            name.startsWith(QStringLiteral("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        if (flags.contains(name)) {
            if (value) {
                error = QStringLiteral("%1 neemt geen waarde.").arg(name);
                return false;
            }
            options[name] = QStringLiteral("1");
            continue;
        }
        if (!valued.contains(name)) {
            error = QStringLiteral("Onbekende optie \"%1\".").arg(arguments.at(i));
            return false;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 mist een waarde.").arg(name);
                return false;
            }
            value = arguments.at(++i);
        }
        options[name] = *value;
    }
    return true;
}

int exitCodeOf(zendarc::FailureKind kind) {
    switch (kind) {
    case zendarc::FailureKind::NoAudio:
        return NoAudio;
    case zendarc::FailureKind::Refused:
    case zendarc::FailureKind::WriteFailed:
        return Unwritable;
    case zendarc::FailureKind::BadRequest:
        return BadDateOrTime;
    case zendarc::FailureKind::Unspecified:
    case zendarc::FailureKind::Cancelled:
    case zendarc::FailureKind::SourceFailed:
        break;
    }
    return Failed;
}

QString momentText(Instant instant, const units::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock) + timeline::offsetText(instant, clock);
}

// The instant as ISO 8601 local time with its offset, to the millisecond, for scripts.
QString isoText(Instant instant, const units::LocalClock& clock) {
    return clock.toLocal(instant)
        .toOffsetFromUtc(clock.offsetAt(instant))
        .toString(Qt::ISODateWithMs);
}

std::optional<units::Duration> pauseOf(const QString& text) {
    if (text.isEmpty())
        return units::Duration{0};
    QString decimal = text.trimmed();
    decimal.replace(u',', u'.');
    bool ok = false;
    const double seconds = decimal.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 5.0)
        return std::nullopt;
    return static_cast<units::Duration>(std::llround(seconds * 1000.0)) *
           units::NanosPerMillisecond;
}

} // namespace

zendarc::Result<std::unique_ptr<usermarks::MarkStore>>
markStoreOf(const ZendarcSettings& settings) {
    const zendarc::Result<QString> folder = operations::markFolderFor(
        settings.marksFolder, settings.recordingsFolder, userDataFolder());
    if (!folder)
        return folder.failure();
    usermarks::MarkStore::Options options;
    options.rescanPeriod = std::chrono::milliseconds(0);
    options.watch = false;
    return std::make_unique<usermarks::MarkStore>(*folder, options);
}

MarkCommands::MarkCommands(const CliContext& context, QTextStream& out, QTextStream& err,
                           operations::WorkQueue& queue)
    : context_(context), out_(out), err_(err), queue_(queue) {}

bool MarkCommands::handles(const QStringList& arguments) {
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("--help")) ||
        arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--version")))
        return false;
    const QString& command = arguments.front();
    if (command == QStringLiteral("marks") || command == QStringLiteral("mark"))
        return true;
    return command == QStringLiteral("export") &&
           std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
               return argument == QStringLiteral("--marks") ||
                      argument.startsWith(QStringLiteral("--marks="));
           });
}

int MarkCommands::run(const QStringList& arguments) {
    const QString& command = arguments.front();
    if (command == QStringLiteral("marks"))
        return listMarks(arguments);
    if (command == QStringLiteral("mark")) {
        if (arguments.size() < 2 || arguments.at(1) != QStringLiteral("add"))
            return fail(UsageError, AddUsage);
        return addMark(arguments);
    }
    return exportCompilation(arguments);
}

int MarkCommands::fail(int exitCode, const QString& message) {
    err_ << QStringLiteral("zendarc-cli: ") << message << u'\n';
    err_.flush();
    return exitCode;
}

int MarkCommands::fail(int exitCode, const zendarc::Failure& failure) {
    err_ << QStringLiteral("zendarc-cli: ") << zendarc::messageText(failure) << u'\n';
    if (!failure.detail.empty())
        err_ << QStringLiteral("zendarc-cli: (") << zendarc::detailText(failure) << u')' << u'\n';
    err_.flush();
    return exitCode;
}

void MarkCommands::warnOfProblems(const std::vector<usermarks::MarkProblem>& problems) {
    for (const usermarks::MarkProblem& problem : problems)
        err_ << QStringLiteral("zendarc-cli: let op: %1 is overgeslagen: %2.\n")
                    .arg(QDir::toNativeSeparators(problem.file), problem.reason);
}

std::unique_ptr<usermarks::MarkStore> MarkCommands::store(const ZendarcSettings& settings,
                                                          int& exitCode) {
    if (settings.recordingsFolder.isEmpty() && settings.marksFolder.isEmpty()) {
        exitCode = fail(NoRecordings,
                        QStringLiteral("De opnamemap is niet ingesteld: zet RecPath onder [Files] "
                                       "in %1.")
                            .arg(QDir::toNativeSeparators(context_.settingsFile)));
        return nullptr;
    }
    zendarc::Result<std::unique_ptr<usermarks::MarkStore>> opened = markStoreOf(settings);
    if (!opened) {
        exitCode = fail(exitCodeOf(opened.failure().kind), opened.failure());
        return nullptr;
    }
    return std::move(*opened);
}

int MarkCommands::listMarks(const QStringList& arguments) {
    std::map<QString, QString> options;
    QString error;
    if (!readOptions(arguments, 1, {QStringLiteral("--from"), QStringLiteral("--to")},
                     {QStringLiteral("--json")}, options, error))
        return fail(UsageError, error + u' ' + MarksUsage);
    if (!options.contains(QStringLiteral("--from")) || !options.contains(QStringLiteral("--to")))
        return fail(UsageError, MarksUsage);
    const QString fromText = options[QStringLiteral("--from")];
    const QString toText = options[QStringLiteral("--to")];
    const std::optional<QDate> first = timeline::parseDate(fromText);
    const std::optional<QDate> last = timeline::parseDate(toText);
    for (const auto& [date, text] : {std::pair{first, fromText}, std::pair{last, toText}})
        if (!date)
            return fail(BadDateOrTime, QStringLiteral("\"%1\" is geen geldige datum; schrijf "
                                                      "dd-mm-jjjj of jjjj-mm-dd.")
                                           .arg(text));
    if (*last < *first)
        return fail(
            BadDateOrTime,
            QStringLiteral("De laatste dag (%1) ligt voor de eerste (%2).").arg(toText, fromText));
    int exitCode = Success;
    const std::unique_ptr<usermarks::MarkStore> marks =
        store(ZendarcSettings::read(context_.settingsFile), exitCode);
    if (!marks)
        return exitCode;
    const units::LocalClock& clock = context_.clock;
    const operations::MarksOfDays listed = operations::listMarks(*marks, *first, *last, clock);
    warnOfProblems(listed.problems);
    if (options.contains(QStringLiteral("--json"))) {
        QJsonArray array;
        for (const usermarks::Mark& mark : listed.marks) {
            QJsonObject object;
            object.insert(QStringLiteral("id"), mark.id);
            object.insert(QStringLiteral("from"), isoText(mark.from, clock));
            object.insert(QStringLiteral("to"), isoText(mark.to, clock));
            object.insert(QStringLiteral("seconds"),
                          static_cast<double>(mark.length()) / units::NanosPerSecond);
            object.insert(QStringLiteral("moment"), mark.isMoment());
            object.insert(QStringLiteral("note"), mark.note);
            object.insert(QStringLiteral("author"), mark.author);
            object.insert(QStringLiteral("created"), isoText(mark.created, clock));
            object.insert(QStringLiteral("changed"), isoText(mark.changed, clock));
            array.append(object);
        }
        QJsonArray problems;
        for (const usermarks::MarkProblem& problem : listed.problems)
            problems.append(QJsonObject{{QStringLiteral("file"), problem.file},
                                        {QStringLiteral("reason"), problem.reason}});
        const QJsonObject report{{QStringLiteral("folder"), marks->folder()},
                                 {QStringLiteral("marks"), array},
                                 {QStringLiteral("problems"), problems}};
        out_ << QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented));
        return Success;
    }
    out_ << QStringLiteral("Markeringen van %1 tot en met %2 (%3)\n")
                .arg(timeline::dateText(*first), timeline::dateText(*last),
                     QDir::toNativeSeparators(marks->folder()));
    for (const usermarks::Mark& mark : listed.marks) {
        out_ << momentText(mark.from, clock) << QStringLiteral("  ")
             << (mark.isMoment()
                     ? QStringLiteral("moment")
                     : QStringLiteral("tot ") + momentText(mark.to, clock) + QStringLiteral(" (") +
                           timeline::lengthText(mark.length()) + u')')
             << QStringLiteral("  ") << mark.author << QStringLiteral("  ") << mark.id
             << QStringLiteral("  ") << mark.note << u'\n';
    }
    out_ << QStringLiteral("%1 markering%2\n")
                .arg(listed.marks.size())
                .arg(listed.marks.size() == 1 ? QString() : QStringLiteral("en"));
    return Success;
}

int MarkCommands::addMark(const QStringList& arguments) {
    std::map<QString, QString> options;
    QString error;
    if (!readOptions(arguments, 2,
                     {QStringLiteral("--at"), QStringLiteral("--to"), QStringLiteral("--note")}, {},
                     options, error))
        return fail(UsageError, error + u' ' + AddUsage);
    if (!options.contains(QStringLiteral("--at")) || !options.contains(QStringLiteral("--note")))
        return fail(UsageError, AddUsage);
    const units::LocalClock& clock = context_.clock;
    operations::MarkDraft draft;
    draft.note = options[QStringLiteral("--note")];
    const QString atText = options[QStringLiteral("--at")];
    const std::optional<timeline::TypedMoment> at = timeline::parseMoment(atText, clock);
    if (!at)
        return fail(BadDateOrTime, QStringLiteral("\"%1\" is geen geldige datum en tijd; schrijf "
                                                  "\"dd-mm-jjjj uu:mm[:ss]\".")
                                       .arg(atText));
    draft.from = draft.to = at->instant;
    if (options.contains(QStringLiteral("--to"))) {
        const QString toText = options[QStringLiteral("--to")];
        const std::optional<timeline::TypedMoment> to = timeline::parseMoment(toText, clock);
        if (!to)
            return fail(BadDateOrTime, QStringLiteral("\"%1\" is geen geldige datum en tijd; "
                                                      "schrijf \"dd-mm-jjjj uu:mm[:ss]\".")
                                           .arg(toText));
        draft.to = to->instant;
        if (draft.to <= draft.from)
            return fail(
                BadDateOrTime,
                QStringLiteral("Het einde (%1) ligt niet na het begin (%2).").arg(toText, atText));
    }
    int exitCode = Success;
    const std::unique_ptr<usermarks::MarkStore> marks =
        store(ZendarcSettings::read(context_.settingsFile), exitCode);
    if (!marks)
        return exitCode;
    const zendarc::Result<usermarks::Mark> added = operations::addMark(
        *marks, draft, operations::markAuthor(), units::instantOf(context_.now));
    if (!added)
        return fail(exitCodeOf(added.failure().kind), added.failure());
    out_ << added->id << u'\n';
    return Success;
}

int MarkCommands::exportCompilation(const QStringList& arguments) {
    std::map<QString, QString> options;
    QString error;
    if (!readOptions(arguments, 1,
                     {QStringLiteral("--marks"), QStringLiteral("-o"), QStringLiteral("--output"),
                      QStringLiteral("--pause")},
                     {QStringLiteral("--evidence")}, options, error))
        return fail(UsageError, error + u' ' + ExportUsage);
    const QString output = options.contains(QStringLiteral("-o"))
                               ? options[QStringLiteral("-o")]
                               : options[QStringLiteral("--output")];
    const QStringList ids = options[QStringLiteral("--marks")].split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty() || output.isEmpty())
        return fail(UsageError, ExportUsage);
    const std::optional<units::Duration> pause = pauseOf(options[QStringLiteral("--pause")]);
    if (!pause)
        return fail(UsageError, QStringLiteral("De pauze (--pause) is een aantal seconden van 0 "
                                               "tot 5."));
    const ZendarcSettings settings = ZendarcSettings::read(context_.settingsFile);
    if (settings.recordingsFolder.isEmpty() || !QFileInfo(settings.recordingsFolder).isDir())
        return fail(NoRecordings,
                    QStringLiteral("De opnamemap is niet ingesteld of bestaat niet (RecPath in "
                                   "%1).")
                        .arg(QDir::toNativeSeparators(context_.settingsFile)));
    int exitCode = Success;
    const std::unique_ptr<usermarks::MarkStore> marks = store(settings, exitCode);
    if (!marks)
        return exitCode;
    warnOfProblems(marks->problems());
    const zendarc::Result<std::vector<usermarks::Mark>> chosen = operations::marksById(*marks, ids);
    if (!chosen)
        return fail(UsageError, chosen.failure());

    const units::LocalClock& clock = context_.clock;
    clip::DecoderDurationSource durations;
    const operations::ExportCompilation exporter(durations, clock);
    operations::CompilationRequest request;
    request.target = QFileInfo(output).absoluteFilePath();
    request.recordingsFolder = settings.recordingsFolder;
    request.marks = *chosen;
    request.pause = *pause;
    if (options.contains(QStringLiteral("--evidence")))
        request.evidence = operations::evidenceFacts(settings.station, context_.now);
    operations::Operation<operations::ExportedCompilation> job(
        [&](operations::JobControl& control) { return exporter.run(request, control); });
    if (const int signal = runJob(job, queue_); signal != 0)
        return fail(
            StoppedBySignal + signal,
            QStringLiteral("afgebroken door signaal %1; er is niets achtergelaten.").arg(signal));
    const zendarc::Result<operations::ExportedCompilation>& exported = *job.result();
    if (!exported)
        return fail(exitCodeOf(exported.failure().kind), exported.failure());
    units::Duration silence = 0;
    const clip::WrittenCompilation& compilation = exported->compilation;
    for (std::size_t i = 0; i < compilation.pieces.size(); ++i) {
        const clip::WrittenClip& piece = compilation.pieces[i];
        for (const timeline::TimelineEntry& gap : piece.gaps) {
            silence += gap.length();
            err_ << QStringLiteral("zendarc-cli: let op: in stuk %1 is er van %2 tot %3 geen "
                                   "opname; daar staat stilte.\n")
                        .arg(i + 1)
                        .arg(momentText(gap.start, clock), momentText(gap.end, clock));
        }
        for (const clip::Shortfall& shortfall : piece.shortfalls) {
            silence += shortfall.end - shortfall.start;
            err_ << QStringLiteral("zendarc-cli: let op: in stuk %1 eindigde %2 te vroeg; van %3 "
                                   "tot %4 staat stilte.\n")
                        .arg(i + 1)
                        .arg(shortfall.fileName, momentText(shortfall.start, clock),
                             momentText(shortfall.end, clock));
        }
        out_ << QStringLiteral("Stuk %1: %2 tot %3 (%4) %5\n")
                    .arg(i + 1)
                    .arg(momentText(piece.from, clock), momentText(piece.to, clock),
                         timeline::lengthText(piece.to - piece.from), exported->marks[i].note);
    }
    out_ << QStringLiteral("Geschreven: %1 (%2 stukken, %3 Hz)\n")
                .arg(QDir::toNativeSeparators(request.target))
                .arg(compilation.pieces.size())
                .arg(compilation.sampleRate);
    if (exported->evidence)
        out_ << QStringLiteral("Controlegegevens: %1, %2\n")
                    .arg(QDir::toNativeSeparators(exported->evidence->paths.text),
                         QDir::toNativeSeparators(exported->evidence->paths.checksums));
    return silence > 0 ? Incomplete : Success;
}

} // namespace cli
