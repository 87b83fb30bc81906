// The rules of the capacity bar: the disc size the bar takes as full and the widths of the
// used (yellow) and needed (green) bars. Widths and edges are in twips.
#pragma once

#include <cstdint>

namespace CdCapacity {

// Full-bar size in megabytes when the disc reports no usable ATIP capacity.
inline constexpr double DefaultDiscSizeMB = 702.0;

// The ATIP capacity in megabytes when it is valid and not zero, else the default.
double atipSizeMB(bool atipValid, std::int32_t atipCapacityBytes);

// Nearest integer, halves to the even neighbour.
std::int32_t roundHalfEven(double value);

// Geometry of the bar, taken from the shapes once after a successful scan.
struct BarGeometry {
    std::int32_t discBarWidth = 0;
    std::int32_t discBarLeft = 0;
    std::int32_t usedBarLeft = 0;
};

struct BarWidths {
    std::int32_t used = 0;
    std::int32_t estimated = 0;
    bool operator==(const BarWidths&) const = default;
};

// Widths for `usedBytes` already on the disc and `neededBytes` of the track list on a disc
// of `totalMB` megabytes. The used bar ends at the outline's right edge at most; the needed
// bar has no limit. A total of 1 MB or less gives no new widths: `previous` is kept.
BarWidths barWidths(const BarGeometry& geometry, std::int32_t neededBytes, std::int32_t usedBytes,
                    std::int32_t totalMB, BarWidths previous);

} // namespace CdCapacity
