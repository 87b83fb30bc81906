// The five status-bar texts of the CD writer window after a disc refresh, worked out from
// what the writer reported about the disc.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The writer's answers after ReadDiscInfo, as the disc refresh uses them.
struct DiscReading {
    int presence = 0;
    int mediaType = 0;
    int status = 0;
    std::int32_t usedBytes = 0;
    std::int32_t neededBytes = 0;
    bool atipValid = false;
    std::int32_t atipCapacityBytes = 0;
    double atipSizeMB = 0.0; // the size the bar takes as full
};

struct DiscPanels {
    static constexpr int Count = 5;
    // Panel names, left to right.
    static const std::array<QString, Count>& names();

    // Texts of panels 1 to 5: disc type, status, used space, needed space, ATIP size.
    std::array<QString, Count> texts;
    // An unknown disc status shows both fill bars empty.
    bool fillBarsEmptied = false;

    static DiscPanels afterRefresh(const DiscReading& disc, const QString& decimalSeparator);
};
