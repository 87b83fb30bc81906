#include "app/ProgramOptions.h"

#include "clip/ProgramVersion.h"

#include <string_view>

namespace ProgramOptions {

namespace {

QString usage() {
    return QStringLiteral(
        "Gebruik: zendarc [--help | --version]\n"
        "\n"
        "Zendarc is het terugluister- en archiefstation van een uitzendlogger: kies een\n"
        "uitzending op datum en uur, luister haar terug, exporteer een opname of een deel\n"
        "ervan en schrijf opnames op een audio-cd. Zonder opties start het programma met\n"
        "zijn vensters; de instellingen staan in zendarc.ini.\n"
        "\n"
        "  -h, --help     toont deze tekst\n"
        "      --version  toont de versie\n"
        "\n"
        "Voor scripts: zendarc-cli --help. Meer in man zendarc.\n");
}

} // namespace

std::optional<QString> answer(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return usage();
        if (argument == "--version")
            return QStringLiteral("Zendarc ") + clip::programVersion() + u'\n';
    }
    return std::nullopt;
}

} // namespace ProgramOptions
