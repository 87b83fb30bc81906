#include "CliProgram.h"

#include "ArchiveIndex.h"
#include "ArchiveSettings.h"
#include "CliSettings.h"
#include "ClipExporter.h"
#include "ClockText.h"
#include "DecoderDurationSource.h"
#include "Evidence.h"
#include "HoursReport.h"
#include "ProgramVersion.h"
#include "TimelineBuilder.h"
#include "UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace cli {

using timeline::Duration;
using timeline::Instant;
using timeline::NanosPerSecond;

namespace {

QString localTime(Instant instant, const timeline::LocalClock& clock) {
    return timeline::timeText(instant, clock) + timeline::offsetText(instant, clock);
}

QString localMoment(Instant instant, const timeline::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock) + timeline::offsetText(instant, clock);
}

std::optional<Duration> rollSeconds(const QString& text) {
    if (text.isEmpty())
        return Duration{0};
    QString decimal = text.trimmed();
    decimal.replace(u',', u'.');
    bool ok = false;
    const double seconds = decimal.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > MaximumRollSeconds)
        return std::nullopt;
    return static_cast<Duration>(std::llround(seconds * 1000.0)) * timeline::NanosPerMillisecond;
}

int exitCodeOf(clip::ClipError error) {
    switch (error) {
    case clip::ClipError::None:
        return Success;
    case clip::ClipError::NoAudio:
        return NoAudio;
    case clip::ClipError::TargetNotWritable:
    case clip::ClipError::TargetIsSource:
        return Unwritable;
    case clip::ClipError::SourceFailed:
    case clip::ClipError::Cancelled:
        break;
    }
    return Failed;
}

} // namespace

QString usageText() {
    return QStringLiteral(
        "Gebruik:\n"
        "  zendarc-cli timeline DATUM\n"
        "      Toont de opnames en de gaten van een dag.\n"
        "  zendarc-cli hours DATUM [--json]\n"
        "      Toont per uur of het volledig, gedeeltelijk, stil, beschadigd of ontbrekend\n"
        "      is, met de lengte en tot wanneer het bewaard wordt ([Archive] RetentionDays);\n"
        "      --json geeft hetzelfde als JSON voor scripts.\n"
        "  zendarc-cli export --from \"DATUM TIJD\" --to \"DATUM TIJD\" -o BESTAND\n"
        "                     [--evidence] [--preroll S] [--postroll S]\n"
        "      Schrijft het fragment als WAV-bestand, ook over bestanden en uren heen.\n"
        "      Gaten worden met stilte van hun precieze lengte gevuld en gemeld.\n"
        "      --evidence       schrijft ernaast BESTAND.txt met de controlegegevens en\n"
        "                       BESTAND.sha256 voor sha256sum -c\n"
        "      --preroll S      begint S seconden eerder (ten hoogste 60)\n"
        "      --postroll S     eindigt S seconden later (ten hoogste 60)\n"
        "  zendarc-cli --help | --version\n"
        "\n"
        "DATUM is dd-mm-jjjj, zoals de kalender van Zendarc hem toont, of jjjj-mm-dd.\n"
        "TIJD is uu:mm, uu:mm:ss of uu:mm:ss.mmm, plaatselijke tijd op de 24-uursklok.\n"
        "Een tijd die bij het ingaan van de zomertijd overgeslagen wordt, telt als het uur\n"
        "erna (02:30 wordt 03:30); een tijd die bij het einde van de zomertijd twee keer\n"
        "voorkomt, geldt de eerste keer, tenzij de afwijking van UTC erachter staat zoals\n"
        "timeline ze toont (02:30+01:00 is de tweede keer). Een fragment is ten hoogste\n"
        "24 uur lang.\n"
        "De opnamemap en de zendernaam staan in zendarc.ini ([Files] RecPath,\n"
        "[Station] Name), hetzelfde bestand als dat van het venster: naast het\n"
        "programma, of in $XDG_CONFIG_HOME/zendarc/ als die map niet beschrijfbaar is.\n"
        "\n"
        "Afsluitcodes: 0 gelukt, 1 mislukt (bron onleesbaar, controlegegevens niet\n"
        "geschreven), 2 verkeerde opdracht, 3 ongeldige datum of tijd, 4 geen opname,\n"
        "5 doel niet schrijfbaar, 6 opnamemap niet ingesteld of niet gevonden.\n");
}

CliProgram::CliProgram(CliContext context, QTextStream& out, QTextStream& err)
    : context_(std::move(context)), out_(out), err_(err) {}

int CliProgram::fail(int exitCode, const QString& message) {
    err_ << QStringLiteral("zendarc-cli: ") << message << u'\n';
    err_.flush();
    return exitCode;
}

int CliProgram::run(const QStringList& arguments) {
    const ParsedArguments parsed = parseArguments(arguments);
    if (!parsed.request)
        return fail(UsageError, parsed.error + QStringLiteral(" Zie zendarc-cli --help."));
    switch (parsed.request->kind) {
    case CliRequest::Kind::Help:
        out_ << usageText();
        return Success;
    case CliRequest::Kind::Version:
        out_ << QStringLiteral("zendarc-cli (Zendarc) ") << clip::programVersion() << u'\n';
        return Success;
    case CliRequest::Kind::Timeline:
        return listTimeline(*parsed.request);
    case CliRequest::Kind::Hours:
        return listHours(*parsed.request);
    case CliRequest::Kind::Export:
        break;
    }
    return exportClip(*parsed.request);
}

bool CliProgram::recordingsFolder(QString& folder, int& exitCode) {
    folder = readSettings(context_.settingsFile).recordingsFolder;
    if (folder.isEmpty()) {
        exitCode = fail(NoRecordings,
                        QStringLiteral("De opnamemap is niet ingesteld: zet RecPath onder [Files] "
                                       "in %1.")
                            .arg(QDir::toNativeSeparators(context_.settingsFile)));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        exitCode =
            fail(NoRecordings, QStringLiteral("De opnamemap %1 bestaat niet (RecPath in %2).")
                                   .arg(folder, QDir::toNativeSeparators(context_.settingsFile)));
        return false;
    }
    return true;
}

int CliProgram::listHours(const CliRequest& request) {
    const auto date = timeline::parseDate(request.date);
    if (!date)
        return fail(BadDateOrTime,
                    QStringLiteral("\"%1\" is geen geldige datum; schrijf dd-mm-jjjj of "
                                   "jjjj-mm-dd.")
                        .arg(request.date));
    QString folder;
    int exitCode = Success;
    if (!recordingsFolder(folder, exitCode))
        return exitCode;
    const CliSettings settings = readSettings(context_.settingsFile);
    ArchiveRules rules = ArchiveSettings::rules(settings.retentionDays, settings.silenceMinutes,
                                                settings.silenceLevel);
    rules.zone = context_.clock.zone();
    // One pass that reads only the recordings of the day asked about; the rest of the
    // archive keeps what the cache holds.
    IndexOptions options;
    options.onlyDay = *date;
    ArchiveIndex index(folder, cacheFolder(), options);
    QObject::connect(&index, &ArchiveIndex::problem, &index, [this](const QString& text) {
        err_ << QStringLiteral("zendarc-cli: ") << text << u'\n';
    });
    index.updateNow();
    if (!index.ready())
        return fail(NoRecordings, QStringLiteral("De opnamemap %1 kan niet gelezen worden.")
                                      .arg(QDir::toNativeSeparators(folder)));
    const auto hours = hoursOfDay(index, *date, rules, context_.now);
    if (request.json)
        out_ << QString::fromUtf8(HoursReport::json(*date, hours)) << u'\n';
    else
        out_ << HoursReport::text(hours);
    return Success;
}

int CliProgram::listTimeline(const CliRequest& request) {
    const auto date = timeline::parseDate(request.date);
    if (!date)
        return fail(BadDateOrTime,
                    QStringLiteral("\"%1\" is geen geldige datum; schrijf dd-mm-jjjj of "
                                   "jjjj-mm-dd.")
                        .arg(request.date));
    QString folder;
    int exitCode = Success;
    if (!recordingsFolder(folder, exitCode))
        return exitCode;
    clip::DecoderDurationSource durations;
    const timeline::TimelineBuilder builder(folder, durations, context_.clock);
    const timeline::Timeline day = builder.buildDay(*date);
    const timeline::LocalClock& clock = context_.clock;
    if (!day.hasAudio()) {
        for (const timeline::UnreadableFile& file : day.unreadable())
            err_ << QStringLiteral("zendarc-cli: onleesbaar: ") << file.fileName
                 << QStringLiteral(": ") << file.reason << u'\n';
        return fail(NoAudio,
                    QStringLiteral("Er zijn geen opnames op %1.").arg(timeline::dateText(*date)));
    }
    out_ << QStringLiteral("Tijdlijn van %1 (%2)\n")
                .arg(timeline::dateText(*date), QString::fromLatin1(clock.zone().id()));
    out_ << QStringLiteral("begin               einde               lengte        soort   "
                           "bestand\n");
    Duration gaps = 0;
    for (const timeline::TimelineEntry& entry : day.entries()) {
        out_ << localTime(entry.start, clock) << QStringLiteral("  ") << localTime(entry.end, clock)
             << QStringLiteral("  ") << timeline::lengthText(entry.length())
             << QStringLiteral("  ");
        if (entry.isAudio()) {
            out_ << QStringLiteral("opname  ") << entry.fileName << QStringLiteral(" vanaf ")
                 << timeline::lengthText(
                        timeline::durationOfFrames(entry.firstFrame, entry.sampleRate));
        } else {
            gaps += entry.length();
            out_ << QStringLiteral("gat     ")
                 << (entry.unreadable.isEmpty() ? QStringLiteral("geen opname")
                                                : QStringLiteral("onleesbaar: ") +
                                                      entry.unreadable.join(QStringLiteral("; ")));
        }
        out_ << u'\n';
    }
    out_ << QStringLiteral("Opgenomen: %1, gaten: %2\n")
                .arg(timeline::lengthText(day.audioLength()), timeline::lengthText(gaps));
    return Success;
}

int CliProgram::exportClip(const CliRequest& request) {
    const timeline::LocalClock& clock = context_.clock;
    const auto fromMoment = timeline::parseMoment(request.from, clock);
    const auto toMoment = timeline::parseMoment(request.to, clock);
    for (const auto& [moment, text] :
         {std::pair{fromMoment, request.from}, std::pair{toMoment, request.to}}) {
        if (!moment)
            return fail(BadDateOrTime,
                        QStringLiteral("\"%1\" is geen geldige datum en tijd; schrijf "
                                       "\"dd-mm-jjjj uu:mm[:ss]\" of \"jjjj-mm-dd uu:mm[:ss]\".")
                            .arg(text));
        if (moment->repeated)
            err_ << QStringLiteral("zendarc-cli: let op: %1 komt twee keer voor (einde van de "
                                   "zomertijd); de eerste keer (UTC%2) is genomen. Schrijf de "
                                   "tijd met UTC+01:00 erachter voor de tweede keer.\n")
                        .arg(text, timeline::offsetText(moment->instant, clock));
    }
    const std::optional<Instant> from = fromMoment->instant;
    const std::optional<Instant> to = toMoment->instant;
    if (*to <= *from)
        return fail(BadDateOrTime, QStringLiteral("Het einde (%1) ligt niet na het begin (%2).")
                                       .arg(request.to, request.from));
    if (*to - *from > MaximumClipHours * timeline::NanosPerHour)
        return fail(
            BadDateOrTime,
            QStringLiteral("Een fragment is ten hoogste %1 uur lang.").arg(MaximumClipHours));
    const auto preroll = rollSeconds(request.preroll);
    const auto postroll = rollSeconds(request.postroll);
    if (!preroll || !postroll)
        return fail(UsageError, QStringLiteral("Voor- en naloop zijn een aantal seconden van 0 "
                                               "tot %1.")
                                    .arg(MaximumRollSeconds));
    QString folder;
    int exitCode = Success;
    if (!recordingsFolder(folder, exitCode))
        return exitCode;

    clip::DecoderDurationSource durations;
    const timeline::TimelineBuilder builder(folder, durations, clock);
    const timeline::Timeline range = builder.build(*from - *preroll, *to + *postroll);
    const QString target = QFileInfo(request.output).absoluteFilePath();
    const clip::ClipOutcome outcome = clip::ClipExporter().write(range, target);
    if (!outcome.ok()) {
        if (outcome.error == clip::ClipError::NoAudio)
            return fail(NoAudio,
                        QStringLiteral("Er is geen opname van %1 tot %2.")
                            .arg(localMoment(range.from(), clock), localMoment(range.to(), clock)));
        return fail(exitCodeOf(outcome.error), outcome.message);
    }
    for (const timeline::TimelineEntry& gap : outcome.gaps)
        err_ << QStringLiteral("zendarc-cli: let op: van %1 tot %2 (%3) is er %4; daar staat "
                               "stilte in het fragment.\n")
                    .arg(localMoment(gap.start, clock), localMoment(gap.end, clock),
                         timeline::lengthText(gap.length()),
                         gap.unreadable.isEmpty()
                             ? QStringLiteral("geen opname")
                             : QStringLiteral("een onleesbaar bestand (") +
                                   gap.unreadable.join(QStringLiteral("; ")) + u')');
    if (outcome.missingFrames > 0)
        err_ << QStringLiteral("zendarc-cli: let op: een bron leverde %1 monsters minder dan "
                               "verwacht; die zijn met stilte aangevuld.\n")
                    .arg(outcome.missingFrames);
    out_ << QStringLiteral("Geschreven: %1 (%2, %3 Hz, %4 kanalen)\n")
                .arg(QDir::toNativeSeparators(target),
                     timeline::lengthText(outcome.to - outcome.from))
                .arg(outcome.sampleRate)
                .arg(outcome.channels);
    if (!request.evidence)
        return Success;

    clip::EvidenceRequest evidence;
    evidence.station = readSettings(context_.settingsFile).station;
    evidence.requestedFrom = *from;
    evidence.requestedTo = *to;
    evidence.preroll = *preroll;
    evidence.postroll = *postroll;
    evidence.exportedAt = context_.now;
    evidence.user = clip::currentUser();
    evidence.host = clip::currentHost();
    evidence.version = clip::programVersion();
    const clip::EvidenceOutcome written = clip::writeEvidence(evidence, outcome, clock);
    if (!written.ok)
        return fail(Failed, written.message + QStringLiteral(" Het fragment zelf is geschreven."));
    out_ << QStringLiteral("Controlegegevens: %1, %2\n")
                .arg(QDir::toNativeSeparators(written.paths.text),
                     QDir::toNativeSeparators(written.paths.checksums));
    return Success;
}

} // namespace cli
