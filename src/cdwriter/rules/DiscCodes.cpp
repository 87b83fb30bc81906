#include "cdwriter/rules/DiscCodes.h"

#include <array>

namespace DiscCodes {

namespace {
constexpr int MediaCdR = 1;
constexpr int MediaCdRw = 2;
constexpr int PresenceNoDisc = 0;
constexpr int PresenceUnrecognized = 2;
} // namespace

QString mediaTypeText(int mediaType) {
    static const std::array<QString, 10> texts = {
        QStringLiteral("CD-ROM"),  QStringLiteral("CD-R"),   QStringLiteral("CD-RW"),
        QStringLiteral("DVD-ROM"), QStringLiteral("DVD+R"),  QStringLiteral("DVD+RW"),
        QStringLiteral("DVD-R"),   QStringLiteral("DVD-RW"), QStringLiteral("DVD-RAM"),
        QStringLiteral("DVD+R DL")};
    if (mediaType < 0 || mediaType >= static_cast<int>(texts.size()))
        return {};
    return texts[static_cast<std::size_t>(mediaType)];
}

QString statusText(int status) {
    static const std::array<QString, 4> texts = {QStringLiteral("Leeg"), QStringLiteral("Open"),
                                                 QStringLiteral("Afgesloten"),
                                                 QStringLiteral("Onbekend")};
    if (status < 0 || status >= static_cast<int>(texts.size()))
        return {};
    return texts[static_cast<std::size_t>(status)];
}

bool isWritable(int mediaType) {
    return mediaType == MediaCdR || mediaType == MediaCdRw;
}
bool isErasable(int mediaType) {
    return mediaType == MediaCdRw;
}
bool isNoDisc(int presence) {
    return presence == PresenceNoDisc;
}
bool isUnrecognized(int presence) {
    return presence == PresenceUnrecognized;
}

} // namespace DiscCodes
