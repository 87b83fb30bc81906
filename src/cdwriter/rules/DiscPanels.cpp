#include "cdwriter/rules/DiscPanels.h"

#include "cdwriter/rules/CdNumberFormat.h"
#include "cdwriter/rules/DiscCodes.h"

namespace {
constexpr int StatusUnknown = 3;
}

const std::array<QString, DiscPanels::Count>& DiscPanels::names() {
    static const std::array<QString, Count> panelNames = {
        QStringLiteral("Disc Type"), QStringLiteral("Disk Status"), QStringLiteral("Used Space"),
        QStringLiteral("Estimated Used Space"), QStringLiteral("Disc total size (ATIP)")};
    return panelNames;
}

DiscPanels DiscPanels::afterRefresh(const DiscReading& disc, const QString& decimalSeparator) {
    DiscPanels panels;
    auto& [type, status, used, needed, discSize] = panels.texts;
    used = QStringLiteral("0");
    needed = QStringLiteral("0");
    discSize = CdNumberFormat::discSizeText(0.0, decimalSeparator);

    if (DiscCodes::isNoDisc(disc.presence)) {
        type = QStringLiteral("Geen schijf");
        return panels;
    }
    if (DiscCodes::isUnrecognized(disc.presence)) {
        type = QStringLiteral("Schijf niet herkend");
        return panels;
    }

    type = DiscCodes::mediaTypeText(disc.mediaType);
    status = DiscCodes::statusText(disc.status);
    if (disc.status == StatusUnknown) {
        panels.fillBarsEmptied = true;
        return panels;
    }
    if (DiscCodes::isWritable(disc.mediaType) && disc.atipCapacityBytes != 0 && disc.atipValid)
        discSize = CdNumberFormat::discSizeText(disc.atipSizeMB, decimalSeparator);
    used =
        CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(disc.usedBytes), decimalSeparator);
    needed = CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(disc.neededBytes),
                                           decimalSeparator);
    return panels;
}
