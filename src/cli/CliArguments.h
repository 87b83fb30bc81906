// The command line of zendarc-cli, read into a request; no files are touched here.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

struct CliRequest {
    enum class Kind { Help, Version, Timeline, Hours, Export, CdImage, Loudness };
    Kind kind = Kind::Help;
    QString date;      // timeline, hours
    bool json = false; // hours, loudness
    QString from;      // export, cd-image, loudness: "DATE TIME"
    QString to;
    QString output; // export: the clip; cd-image: the image's folder
    bool evidence = false;
    QString preroll; // seconds as typed; empty when not given
    QString postroll;
    QString split; // cd-image: minutes as typed; empty for one track
    bool cdText = false;
};

struct ParsedArguments {
    std::optional<CliRequest> request;
    QString error; // Dutch, when the command line cannot be read
};

// arguments without the program's name. "--name value" and "--name=value" both work.
ParsedArguments parseArguments(const QStringList& arguments);

} // namespace cli
