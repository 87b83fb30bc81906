#include "cli/CliProgram.h"

#include "burn/BurnErrors.h"
#include "burn/CdLayout.h"
#include "burn/ImageFolderWriter.h"
#include "cli/CommandSignals.h"
#include "cli/JobRun.h"
#include "cli/MarkCommands.h"
#include "clip/ClockTracks.h"
#include "clip/DecoderDurationSource.h"
#include "clip/Evidence.h"
#include "clip/ProgramVersion.h"
#include "files/PrintableName.h"
#include "index/ArchiveSettings.h"
#include "index/HoursReport.h"
#include "operations/ArchiveQuestions.h"
#include "operations/ExportStretch.h"
#include "operations/Job.h"
#include "operations/SplitIntoClockTracks.h"
#include "operations/WriteDisc.h"
#include "recordings/RecordingName.h"
#include "result/FailureLog.h"
#include "settings/ZendarcSettings.h"
#include "timeline/ClockText.h"
#include "timeline/TimelineBuilder.h"
#include "units/Calendar.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace cli {

using timeline::Duration;
using timeline::Instant;
using timeline::NanosPerSecond;

namespace {

QString shown(const QString& fileName) {
    return FileNames::printableName(fileName);
}

// The offset from UTC tells the two passes of the repeated hour at the end of summer time apart:
// 02:30+02:00 comes an hour before 02:30+01:00.
QString localTime(Instant instant, const timeline::LocalClock& clock) {
    return timeline::timeText(instant, clock) + timeline::offsetText(instant, clock);
}

QString localMoment(Instant instant, const timeline::LocalClock& clock) {
    return timeline::dateTimeText(instant, clock) + timeline::offsetText(instant, clock);
}

// The clock time a typed time that the clock skips is read as: "03:30 zomertijd".
QString movedTimeText(Instant instant, const timeline::LocalClock& clock) {
    const QTime time = clock.toLocal(instant).time();
    const QString format = time.msec() != 0     ? QStringLiteral("HH:mm:ss.zzz")
                           : time.second() != 0 ? QStringLiteral("HH:mm:ss")
                                                : QStringLiteral("HH:mm");
    return time.toString(format) + QStringLiteral(" zomertijd");
}

QString outsideYearsText(const QString& text) {
    return QStringLiteral("\"%1\" ligt buiten de jaren %2 tot en met %3; kies een datum "
                          "daartussen.")
        .arg(text)
        .arg(units::FirstYear)
        .arg(units::LastYear);
}

// An option that was not given counts as zero. A decimal comma is accepted: "2,5" is read as 2.5,
// rounded to 2500 milliseconds and then scaled to nanoseconds. No value comes back for text that
// is not a number or lies outside the limits; both limits themselves are allowed.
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
        "      Gaten worden met stilte van hun precieze lengte gevuld en gemeld; een\n"
        "      bestand dat te vroeg eindigt ook. Dan is de afsluitcode 7 (onvolledig).\n"
        "      --evidence       schrijft ernaast BESTAND.txt met de controlegegevens en\n"
        "                       BESTAND.sha256 voor sha256sum -c\n"
        "      --preroll S      begint S seconden eerder (ten hoogste 60)\n"
        "      --postroll S     eindigt S seconden later (ten hoogste 60)\n"
        "  zendarc-cli cd-image --from \"DATUM TIJD\" --to \"DATUM TIJD\" --out MAP\n"
        "                       [--split MIN] [--cd-text]\n"
        "      Schrijft het tijdvak als CD-image (disc.cue en disc.bin, Disc-At-Once) in MAP,\n"
        "      een bestaande map zonder image, zonder pauzes tussen de tracks, en leest het\n"
        "      terug om het te controleren. Een tijdvak moet op een CD passen (79:57);\n"
        "      een langer schrijf je in delen, elk met zijn eigen --from, --to en --out.\n"
        "      --split MIN      tracks van 5, 10 of 15 minuten die op de klok beginnen\n"
        "                       (08:00, 08:10, ...); zonder: een track. Ten hoogste 99.\n"
        "      --cd-text        schrijft CD-TEXT: de zender en de datum als titel van de\n"
        "                       CD, de datum en de kloktijden als titel van elke track\n"
        "  zendarc-cli marks --from DATUM --to DATUM [--json]\n"
        "      Toont de markeringen van die dagen: begin, einde of moment, wie, id en\n"
        "      notitie; --json geeft hetzelfde als JSON. Een beschadigd markeringsbestand\n"
        "      wordt genoemd en overgeslagen.\n"
        "  zendarc-cli mark add --at \"DATUM TIJD\" [--to \"DATUM TIJD\"] --note TEKST\n"
        "      Zet een markering op een moment, of met --to op een tijdvak, en toont haar\n"
        "      id. De maker is de gebruikersnaam ($USER).\n"
        "  zendarc-cli export --marks ID,ID,... -o BESTAND [--evidence] [--pause S]\n"
        "      Schrijft de markeringen met een tijdvak als een WAV-bestand, in de volgorde\n"
        "      van de klok, met S seconden stilte ertussen (0 tot 5, zonder: 0). Een id\n"
        "      mag afgekort worden tot ten minste 8 tekens. --evidence schrijft ernaast\n"
        "      de controlegegevens met per stuk het tijdvak, de notitie en de bronnen.\n"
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
        "De markeringen staan in de map van [Marks] Folder, zonder die in een map onder\n"
        "$XDG_DATA_HOME/zendarc/marks/ die naar de opnamemap heet; nooit in de opnamemap.\n"
        "\n"
        "Afsluitcodes: 0 gelukt, 1 mislukt (bron onleesbaar of veranderd tijdens het\n"
        "schrijven, controlegegevens niet geschreven, CD-image niet geschreven of\n"
        "afwijkend bij de controle, standaarduitvoer niet te schrijven), 2 verkeerde\n"
        "opdracht, 3 ongeldige datum of tijd (of meer dan 99 tracks of dan op een CD\n"
        "past), 4 geen opname, 5 doel niet schrijfbaar, 6 opnamemap niet ingesteld, niet\n"
        "gevonden of niet leesbaar, 7 fragment geschreven maar onvolledig (een deel is\n"
        "stilte: een gat zonder opname, een onleesbaar bestand of een bestand dat te\n"
        "vroeg eindigde; de meldingen zeggen waar), 128 + het nummer van het signaal\n"
        "(130 Ctrl+C, 143 SIGTERM, 129 SIGHUP) afgebroken door een signaal; er blijft dan\n"
        "niets achter.\n");
}

// QTextStream cannot be copied, so the streams are held by reference and must outlive this object.
CliProgram::CliProgram(CliContext context, QTextStream& out, QTextStream& err)
    : context_(std::move(context)), out_(out), err_(err) {}

// The last argument completes the Dutch sentence with the place where the silence ended up. A gap
// without unreadable files is reported as no recording; otherwise the files are listed, joined by
// semicolons.
void CliProgram::warnOfGaps(const std::vector<timeline::TimelineEntry>& gaps,
                            const QString& where) {
    const timeline::LocalClock& clock = context_.clock;
    // One arg call with all five texts fills the markers in a single pass, so a percent sign with
    // a digit in a file's name is not taken for a marker.
    for (const timeline::TimelineEntry& gap : gaps)
        err_ << QStringLiteral("zendarc-cli: let op: van %1 tot %2 (%3) is er %4; daar staat "
                               "stilte %5.\n")
                    .arg(localMoment(gap.start, clock), localMoment(gap.end, clock),
                         timeline::lengthText(gap.length()),
                         gap.unreadable.isEmpty()
                             ? QStringLiteral("geen opname")
                             : QStringLiteral("een onleesbaar bestand (") +
                                   gap.unreadable.join(QStringLiteral("; ")) + u')',
                         where);
}

void CliProgram::warnOfNotes(const std::vector<timeline::PlacementNote>& notes) {
    const timeline::LocalClock& clock = context_.clock;
    for (const timeline::PlacementNote& note : notes) {
        err_ << QStringLiteral("zendarc-cli: let op: ");
        switch (note.reason) {
        case timeline::PlacementNote::Reason::SharedStart:
            err_ << QStringLiteral("%1 begint volgens zijn naam om %2, net als een eerder "
                                   "bestand van dat uur; het ligt daarom na %3, vanaf %4.\n")
                        .arg(shown(note.fileName), localMoment(note.named, clock),
                             shown(note.beside), localMoment(note.start, clock));
            break;
        case timeline::PlacementNote::Reason::SkippedTime: {
            const std::optional<recordings::RecordingName> name = recordings::parse(note.fileName);
            const QTime time = name ? name->clockTime() : QTime();
            err_ << QStringLiteral("%1 draagt een tijd die niet bestaat (%2 %3 wordt bij het "
                                   "ingaan van de zomertijd overgeslagen); het is gelezen als %4")
                        .arg(shown(note.fileName),
                             name ? timeline::dateText(name->date) : QString(),
                             time.toString(time.second() == 0 ? QStringLiteral("HH:mm")
                                                              : QStringLiteral("HH:mm:ss")),
                             localMoment(note.named, clock));
            if (!note.beside.isEmpty())
                err_ << QStringLiteral(" en ligt daarom na %1, vanaf %2")
                            .arg(shown(note.beside), localMoment(note.start, clock));
            err_ << QStringLiteral(".\n");
            break;
        }
        case timeline::PlacementNote::Reason::Covered:
            err_ << QStringLiteral("%1 is weggelaten: het valt van %2 tot %3 helemaal binnen "
                                   "%4.\n")
                        .arg(shown(note.fileName), localMoment(note.start, clock),
                             localMoment(note.end, clock), shown(note.beside));
            break;
        case timeline::PlacementNote::Reason::NotARecording:
            err_ << QStringLiteral("%1 is overgeslagen: %2; alleen gewone bestanden gelden als "
                                   "opname.\n")
                        .arg(note.fileName, note.beside);
            break;
        }
    }
}

// Returns the code it was given, so a refusal can be written as one return statement. The flush
// puts the message out before the caller goes on to end the command.
int CliProgram::fail(int exitCode, const QString& message) {
    err_ << QStringLiteral("zendarc-cli: ") << message << u'\n';
    err_.flush();
    return exitCode;
}

void CliProgram::warn(const zendarc::Failure& failure) {
    err_ << QStringLiteral("zendarc-cli: ") << zendarc::messageText(failure) << u'\n';
    if (!failure.detail.empty())
        err_ << QStringLiteral("zendarc-cli: (") << zendarc::detailText(failure) << u')' << u'\n';
}

int CliProgram::stopped(int signal) {
    return fail(
        StoppedBySignal + signal,
        QStringLiteral("afgebroken door signaal %1; er is niets achtergelaten.").arg(signal));
}

int CliProgram::fail(int exitCode, const zendarc::Failure& failure) {
    warn(failure);
    err_.flush();
    return exitCode;
}

int CliProgram::run(const QStringList& arguments) {
    if (MarkCommands::handles(arguments))
        return MarkCommands(context_, out_, err_, queue_).run(arguments);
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
    case CliRequest::Kind::CdImage:
        return writeCdImage(*parsed.request);
    case CliRequest::Kind::Export:
        break;
    }
    return exportClip(*parsed.request);
}

bool CliProgram::recordingsFolder(QString& folder, int& exitCode) {
    folder = ZendarcSettings::read(context_.settingsFile).recordingsFolder;
    if (folder.isEmpty()) {
        exitCode = fail(NoRecordings,
                        QStringLiteral("De opnamemap is niet ingesteld: zet RecPath onder [Files] "
                                       "in %1.")
                            .arg(QDir::toNativeSeparators(context_.settingsFile)));
        return false;
    }
    const QFileInfo info(folder);
    if (!info.isDir()) {
        exitCode =
            fail(NoRecordings, QStringLiteral("De opnamemap %1 bestaat niet (RecPath in %2).")
                                   .arg(folder, QDir::toNativeSeparators(context_.settingsFile)));
        return false;
    }
    // A folder that may not be listed or entered would look empty.
    if (!info.isReadable() || !info.isExecutable()) {
        exitCode = fail(NoRecordings,
                        QStringLiteral("De opnamemap %1 kan niet gelezen worden: geen toegang "
                                       "(RecPath in %2).")
                            .arg(folder, QDir::toNativeSeparators(context_.settingsFile)));
        return false;
    }
    return true;
}

bool CliProgram::dayAndFolder(const QString& text, QDate& date, QString& folder, int& exitCode) {
    const auto parsed = timeline::parseDate(text);
    if (!parsed) {
        exitCode = fail(BadDateOrTime,
                        timeline::isOutsideYears(text)
                            ? outsideYearsText(text)
                            : QStringLiteral("\"%1\" is geen geldige datum; schrijf dd-mm-jjjj "
                                             "of jjjj-mm-dd.")
                                  .arg(text));
        return false;
    }
    date = *parsed;
    return recordingsFolder(folder, exitCode);
}

int CliProgram::listHours(const CliRequest& request) {
    QDate date;
    QString folder;
    int exitCode = Success;
    if (!dayAndFolder(request.date, date, folder, exitCode))
        return exitCode;
    const ArchiveSettings::Reading archiveSettings =
        ArchiveSettings::read(ZendarcSettings::read(context_.settingsFile));
    for (const QString& ignored : archiveSettings.ignored)
        err_ << QStringLiteral("zendarc-cli: let op: ") << ignored << u'\n';
    ArchiveRules rules = archiveSettings.rules;
    rules.zone = context_.clock.zone();
    const auto hours =
        operations::hoursOfDay(folder, date, rules, context_.now,
                               [this](const zendarc::Failure& failure) { warn(failure); });
    if (!hours)
        return fail(NoRecordings, zendarc::messageText(hours.failure()));
    if (request.json)
        out_ << QString::fromUtf8(HoursReport::json(date, *hours)) << u'\n';
    else
        out_ << HoursReport::text(*hours);
    return Success;
}

int CliProgram::listTimeline(const CliRequest& request) {
    QDate date;
    QString folder;
    int exitCode = Success;
    if (!dayAndFolder(request.date, date, folder, exitCode))
        return exitCode;
    const timeline::Timeline day = operations::dayTimeline(folder, date, context_.clock);
    const timeline::LocalClock& clock = context_.clock;
    warnOfNotes(day.notes());
    if (!day.hasAudio()) {
        for (const timeline::UnreadableFile& file : day.unreadable())
            err_ << QStringLiteral("zendarc-cli: onleesbaar: ") << shown(file.fileName)
                 << QStringLiteral(": ") << file.reason << u'\n';
        if (!day.unreadable().empty())
            return fail(Failed, QStringLiteral("Geen van de opnames op %1 kan gelezen worden.")
                                    .arg(timeline::dateText(date)));
        return fail(NoAudio,
                    QStringLiteral("Er zijn geen opnames op %1.").arg(timeline::dateText(date)));
    }
    out_ << QStringLiteral("Tijdlijn van %1 (%2)\n")
                .arg(timeline::dateText(date), QString::fromLatin1(clock.zone().id()));
    out_ << QStringLiteral("begin               einde               lengte        soort   "
                           "bestand\n");
    Duration gaps = 0;
    for (const timeline::TimelineEntry& entry : day.entries()) {
        out_ << localTime(entry.start, clock) << QStringLiteral("  ") << localTime(entry.end, clock)
             << QStringLiteral("  ") << timeline::lengthText(entry.length())
             << QStringLiteral("  ");
        if (entry.isAudio()) {
            out_ << QStringLiteral("opname  ") << shown(entry.fileName) << QStringLiteral(" vanaf ")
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

std::optional<int> CliProgram::readRange(const CliRequest& request, Instant& from, Instant& to) {
    const timeline::LocalClock& clock = context_.clock;
    const auto fromMoment = timeline::parseMoment(request.from, clock);
    const auto toMoment = timeline::parseMoment(request.to, clock);
    for (const auto& [moment, text] :
         {std::pair{fromMoment, request.from}, std::pair{toMoment, request.to}}) {
        if (!moment)
            return fail(BadDateOrTime,
                        timeline::isOutsideYears(text)
                            ? outsideYearsText(text)
                            : QStringLiteral("\"%1\" is geen geldige datum en tijd; schrijf "
                                             "\"dd-mm-jjjj uu:mm[:ss]\" of \"jjjj-mm-dd "
                                             "uu:mm[:ss]\".")
                                  .arg(text));
        if (moment->repeated)
            err_ << QStringLiteral("zendarc-cli: let op: %1 komt twee keer voor (einde van de "
                                   "zomertijd); de eerste keer (UTC%2) is genomen. Schrijf de "
                                   "tijd met UTC+01:00 erachter voor de tweede keer.\n")
                        .arg(text, timeline::offsetText(moment->instant, clock));
        if (moment->skipped)
            err_ << QStringLiteral("zendarc-cli: let op: %1 bestaat niet (die tijd wordt bij het "
                                   "ingaan van de zomertijd overgeslagen); %2 (UTC%3) is "
                                   "genomen.\n")
                        .arg(text, movedTimeText(moment->instant, clock),
                             timeline::offsetText(moment->instant, clock));
    }
    from = fromMoment->instant;
    to = toMoment->instant;
    // A moved time is named as read, so that the refusal does not seem to contradict the text.
    const auto asRead = [&clock](const timeline::TypedMoment& moment, const QString& text) {
        return moment.skipped
                   ? text + QStringLiteral(", dat is ") + movedTimeText(moment.instant, clock)
                   : text;
    };
    if (to <= from)
        return fail(BadDateOrTime,
                    QStringLiteral("Het einde (%1) ligt niet na het begin (%2).")
                        .arg(asRead(*toMoment, request.to), asRead(*fromMoment, request.from)));
    if (to - from > MaximumClipHours * timeline::NanosPerHour)
        return fail(
            BadDateOrTime,
            QStringLiteral("Een fragment is ten hoogste %1 uur lang.").arg(MaximumClipHours));
    return std::nullopt;
}

int CliProgram::exportClip(const CliRequest& request) {
    const timeline::LocalClock& clock = context_.clock;
    Instant from = 0;
    Instant to = 0;
    if (const std::optional<int> refused = readRange(request, from, to))
        return *refused;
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
    const operations::ExportStretch exporter(durations, clock);
    operations::ExportRequest exportRequest;
    exportRequest.target = QFileInfo(request.output).absoluteFilePath();
    exportRequest.recordingsFolder = folder;
    std::unique_ptr<usermarks::MarkStore> marks;
    if (request.evidence) {
        const ZendarcSettings settings = ZendarcSettings::read(context_.settingsFile);
        exportRequest.evidence = operations::evidenceFacts(settings.station, context_.now);
        // The proof lists the marks in the stretch; without a usable marks folder it has none.
        zendarc::Result<std::unique_ptr<usermarks::MarkStore>> store = markStoreOf(settings);
        if (store)
            marks = std::move(*store);
        else
            warn(store.failure());
        exportRequest.marks = marks.get();
    }
    const operations::ClockStretch stretch{from, to, *preroll, *postroll};
    operations::Operation<operations::ExportedStretch> job([&](operations::JobControl& control) {
        return exporter.run(exportRequest, stretch, control);
    });
    if (const int signal = runJob(job, queue_); signal != 0)
        return stopped(signal);
    const zendarc::Result<operations::ExportedStretch>& exported = *job.result();
    if (!exported) {
        if (exported.failure().kind == zendarc::FailureKind::NoAudio)
            return fail(NoAudio, QStringLiteral("Er is geen opname van %1 tot %2.")
                                     .arg(localMoment(from - *preroll, clock),
                                          localMoment(to + *postroll, clock)));
        return fail(exitCodeOf(exported.failure().kind), exported.failure());
    }
    const clip::WrittenClip& outcome = exported->clip;
    warnOfGaps(outcome.gaps, QStringLiteral("in het fragment"));
    for (const clip::Shortfall& shortfall : outcome.shortfalls)
        err_ << QStringLiteral("zendarc-cli: let op: %1 eindigde te vroeg (%2 monsters minder dan "
                               "verwacht); van %3 tot %4 (%5) staat stilte in het fragment.\n")
                    .arg(shown(shortfall.fileName))
                    .arg(shortfall.frames)
                    .arg(localMoment(shortfall.start, clock), localMoment(shortfall.end, clock),
                         timeline::lengthText(shortfall.end - shortfall.start));
    warnOfNotes(exported->notes);
    Duration silence = 0;
    for (const timeline::TimelineEntry& gap : outcome.gaps)
        silence += gap.length();
    for (const clip::Shortfall& shortfall : outcome.shortfalls)
        silence += shortfall.end - shortfall.start;
    if (silence > 0)
        err_ << QStringLiteral("zendarc-cli: het fragment is onvolledig: %1 ervan is stilte.\n")
                    .arg(timeline::lengthText(silence));
    out_ << QStringLiteral("Geschreven: %1 (%2, %3 Hz, %4)\n")
                .arg(QDir::toNativeSeparators(exportRequest.target),
                     timeline::lengthText(outcome.to - outcome.from))
                .arg(outcome.sampleRate)
                .arg(outcome.channels == 1 ? QStringLiteral("1 kanaal")
                                           : QStringLiteral("%1 kanalen").arg(outcome.channels));
    if (exported->evidence)
        out_ << QStringLiteral("Controlegegevens: %1, %2\n")
                    .arg(QDir::toNativeSeparators(exported->evidence->paths.text),
                         QDir::toNativeSeparators(exported->evidence->paths.checksums));
    return silence > 0 ? Incomplete : Success;
}

int CliProgram::writeCdImage(const CliRequest& request) {
    const timeline::LocalClock& clock = context_.clock;
    Instant from = 0;
    Instant to = 0;
    if (const std::optional<int> refused = readRange(request, from, to))
        return *refused;
    int splitMinutes = 0;
    if (!request.split.isEmpty()) {
        bool ok = false;
        splitMinutes = request.split.toInt(&ok);
        if (!ok || (splitMinutes != 5 && splitMinutes != 10 && splitMinutes != 15))
            return fail(UsageError,
                        QStringLiteral("--split is 5, 10 of 15 (minuten per track), niet \"%1\".")
                            .arg(request.split));
    }
    const std::vector<clip::ClockPiece> pieces =
        clip::clockPieces(from, to, Duration{splitMinutes} * 60 * NanosPerSecond, clock);
    // Known before anything is decoded.
    if (const auto refused =
            operations::WriteDisc::trackCountRefusal(static_cast<qsizetype>(pieces.size())))
        return fail(BadDateOrTime, zendarc::messageText(*refused) +
                                       QStringLiteral(" Kies langere tracks (--split) of een "
                                                      "korter tijdvak."));
    const QString imageFolder = QFileInfo(request.output).absoluteFilePath();
    if (!QFileInfo(imageFolder).isDir())
        return fail(
            Unwritable,
            QStringLiteral("De map %1 bestaat niet.").arg(QDir::toNativeSeparators(imageFolder)));
    ImageFolderWriter::sweepKilledRun(imageFolder);
    if (const std::optional<QString> image = ImageFolderWriter::existingImageFile(imageFolder))
        return fail(Unwritable, QStringLiteral("De map %1 bevat al een CD-image (%2); kies "
                                               "een lege map.")
                                    .arg(QDir::toNativeSeparators(imageFolder),
                                         shown(QFileInfo(*image).fileName())));
    QString folder;
    int exitCode = Success;
    if (!recordingsFolder(folder, exitCode))
        return exitCode;
    clip::DecoderDurationSource durations;
    const timeline::TimelineBuilder builder(folder, durations, clock);
    const timeline::Timeline range = builder.build(pieces.front().start, to);
    if (!range.hasAudio() && !range.unreadable().empty()) {
        for (const timeline::UnreadableFile& file : range.unreadable())
            err_ << QStringLiteral("zendarc-cli: onleesbaar: ") << file.fileName
                 << QStringLiteral(": ") << file.reason << u'\n';
        return fail(Failed, QStringLiteral("Geen van de opnames van %1 tot %2 kan gelezen worden.")
                                .arg(localMoment(from, clock), localMoment(to, clock)));
    }
    if (!range.hasAudio())
        return fail(NoAudio, QStringLiteral("Er is geen opname van %1 tot %2.")
                                 .arg(localMoment(from, clock), localMoment(to, clock)));

    // From here on a signal cancels the step that runs; the command returns once that step
    // has cleaned up after itself.
    CommandSignals stops;
    operations::Operation<operations::ClockTrackFiles> split([&](operations::JobControl& control) {
        return operations::splitIntoClockTracks(range, pieces, clock, control);
    });
    stops.runToEnd(split, [&] { split.start(queue_); });
    if (stops.received())
        return stopped(stops.received());
    if (!*split.result())
        return fail(Failed, split.result()->failure());
    const operations::ClockTrackFiles tracks = **split.result();

    zendarc::Result<std::unique_ptr<ImageFolderWriter>> image =
        ImageFolderWriter::open(imageFolder);
    if (!image)
        return fail(Unwritable, image.failure());
    operations::WriteDisc disc((*image)->writer(),
                               {tracks.files, cdlayout::ModeDiscAtOnce, request.cdText,
                                ZendarcSettings::read(context_.settingsFile).station, true});
    stops.runToEnd(disc, [&] {
        disc.start();
        if (!disc.isRunning())
            return;
        warnOfGaps(tracks.gaps, QStringLiteral("op de CD"));
        warnOfNotes(range.notes());
        for (const clip::ClockPiece& silent : tracks.silent)
            err_ << QStringLiteral("zendarc-cli: let op: van %1 tot %2 is er geen opname; die "
                                   "track is weggelaten.\n")
                        .arg(localMoment(silent.start, clock), localMoment(silent.end, clock));
        err_.flush();
    });
    if (stops.received())
        return stopped(stops.received());
    const zendarc::Result<operations::WrittenDisc>& written = *disc.result();
    switch (disc.ending()) {
    case operations::WriteDisc::Ending::Written:
        break;
    case operations::WriteDisc::Ending::TooManyTracks:
        return fail(BadDateOrTime, written.failure());
    case operations::WriteDisc::Ending::TooLarge:
        return fail(BadDateOrTime,
                    zendarc::messageText(written.failure()) +
                        QStringLiteral(" Kies een korter tijdvak, of schrijf het in delen: elk "
                                       "deel met zijn eigen --from, --to en --out."));
    case operations::WriteDisc::Ending::Failed:
    case operations::WriteDisc::Ending::Cancelled:
        return fail(disc.writerError() == burnerror::ImageFile ? Unwritable : Failed,
                    QStringLiteral("De CD-image is niet goed geschreven: ") +
                        zendarc::messageText(written.failure()));
    }
    out_ << QStringLiteral("Geschreven: %1 en %2 (Disc-At-Once, %3%4)\n")
                .arg(QDir::toNativeSeparators((*image)->cueFile()),
                     QDir::toNativeSeparators((*image)->binFile()),
                     written->tracks == 1 ? QStringLiteral("1 track")
                                          : QStringLiteral("%1 tracks").arg(written->tracks))
                .arg(request.cdText ? QStringLiteral(", met CD-TEXT") : QString());
    for (qsizetype i = 0; i < tracks.files.size(); ++i) {
        const clip::ClockPiece& piece = tracks.pieces[static_cast<std::size_t>(i)];
        out_ << QStringLiteral("Track %1: %2 tot %3\n")
                    .arg(i + 1, 2, 10, QLatin1Char('0'))
                    .arg(localMoment(piece.start, clock), localMoment(piece.end, clock));
    }
    out_ << written->verifyReport << u'\n';
    return Success;
}

} // namespace cli
