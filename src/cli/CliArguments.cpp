#include "cli/CliArguments.h"

namespace cli {

namespace {

ParsedArguments refused(const QString& error) {
    return {std::nullopt, error};
}

} // namespace

ParsedArguments parseArguments(const QStringList& arguments) {
    CliRequest request;
    if (arguments.isEmpty())
        return refused(QStringLiteral(
            "Geef een opdracht: timeline, hours, export, cd-image, loudness of find."));
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))
            return {CliRequest{}, {}};
        if (argument == QStringLiteral("--version")) {
            request.kind = CliRequest::Kind::Version;
            return {request, {}};
        }
    }
    const QString command = arguments.front();
    if (command == QStringLiteral("timeline")) {
        if (arguments.size() != 2)
            return refused(QStringLiteral("Gebruik: zendarc-cli timeline DATUM"));
        request.kind = CliRequest::Kind::Timeline;
        request.date = arguments.at(1);
        return {request, {}};
    }
    if (command == QStringLiteral("hours")) {
        request.kind = CliRequest::Kind::Hours;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            if (arguments.at(i) == QStringLiteral("--json"))
                request.json = true;
            else if (arguments.at(i).startsWith(QStringLiteral("--")) || !request.date.isEmpty())
                return refused(QStringLiteral("Gebruik: zendarc-cli hours DATUM [--json]"));
            else
                request.date = arguments.at(i);
        }
        if (request.date.isEmpty())
            return refused(QStringLiteral("Gebruik: zendarc-cli hours DATUM [--json]"));
        return {request, {}};
    }
    const bool image = command == QStringLiteral("cd-image");
    const bool loudness = command == QStringLiteral("loudness");
    if (command != QStringLiteral("export") && !image && !loudness)
        return refused(QStringLiteral("Onbekende opdracht \"%1\"; kies timeline, hours, export, "
                                      "cd-image, loudness of find.")
                           .arg(command));
    request.kind = image      ? CliRequest::Kind::CdImage
                   : loudness ? CliRequest::Kind::Loudness
                              : CliRequest::Kind::Export;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        std::optional<QString> value;
        if (const qsizetype equals = name.indexOf(u'=');
            name.startsWith(QStringLiteral("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        bool* flag = nullptr;
        if (loudness)
            flag = name == QStringLiteral("--json") ? &request.json : nullptr;
        else if (name == (image ? QStringLiteral("--cd-text") : QStringLiteral("--evidence")))
            flag = image ? &request.cdText : &request.evidence;
        if (flag != nullptr) {
            if (value)
                return refused(QStringLiteral("%1 neemt geen waarde.").arg(name));
            *flag = true;
            continue;
        }
        QString* target = nullptr;
        if (name == QStringLiteral("--from"))
            target = &request.from;
        else if (name == QStringLiteral("--to"))
            target = &request.to;
        else if (loudness)
            target = nullptr;
        else if (image ? name == QStringLiteral("--out")
                       : name == QStringLiteral("-o") || name == QStringLiteral("--output"))
            target = &request.output;
        else if (!image && name == QStringLiteral("--preroll"))
            target = &request.preroll;
        else if (!image && name == QStringLiteral("--postroll"))
            target = &request.postroll;
        else if (image && name == QStringLiteral("--split"))
            target = &request.split;
        if (target == nullptr)
            return refused(QStringLiteral("Onbekende optie \"%1\".").arg(arguments.at(i)));
        if (!value) {
            if (i + 1 >= arguments.size())
                return refused(QStringLiteral("%1 mist een waarde.").arg(name));
            value = arguments.at(++i);
        }
        *target = *value;
    }
    if (loudness && (request.from.isEmpty() || request.to.isEmpty()))
        return refused(QStringLiteral("loudness heeft --from en --to nodig."));
    if (!loudness && (request.from.isEmpty() || request.to.isEmpty() || request.output.isEmpty()))
        return refused(image ? QStringLiteral("cd-image heeft --from, --to en --out nodig.")
                             : QStringLiteral("export heeft --from, --to en -o nodig."));
    return {request, {}};
}

} // namespace cli
