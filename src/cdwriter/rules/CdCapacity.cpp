#include "cdwriter/rules/CdCapacity.h"

#include <cmath>

namespace CdCapacity {

double atipSizeMB(bool atipValid, std::int32_t atipCapacityBytes) {
    if (atipValid) {
        const double size = static_cast<double>(atipCapacityBytes) / 1024.0 / 1024.0;
        if (size != 0.0)
            return size;
    }
    return DefaultDiscSizeMB;
}

std::int32_t roundHalfEven(double value) {
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

namespace {
std::int32_t proportionalWidth(std::int32_t bytes, std::int32_t totalMB, std::int32_t fullWidth) {
    return roundHalfEven(static_cast<double>(bytes) / 1024.0 / 1024.0 /
                         static_cast<double>(totalMB) * static_cast<double>(fullWidth));
}
} // namespace

BarWidths barWidths(const BarGeometry& geometry, std::int32_t neededBytes, std::int32_t usedBytes,
                    std::int32_t totalMB, BarWidths previous) {
    if (totalMB <= 1)
        return previous;
    BarWidths widths;
    widths.used = proportionalWidth(usedBytes, totalMB, geometry.discBarWidth);
    const std::int32_t limit =
        geometry.discBarWidth - (geometry.usedBarLeft - geometry.discBarLeft);
    if (widths.used > limit)
        widths.used = limit;
    widths.estimated = proportionalWidth(neededBytes, totalMB, geometry.discBarWidth);
    return widths;
}

} // namespace CdCapacity
