// Layout measures of the CD windows are twips: 15 twips make one pixel at 96 dots per inch;
// Qt scales the pixels further on high-dpi screens.
#pragma once

#include <QRect>
#include <cmath>

namespace Twips {

inline constexpr int PerPixel = 15;

inline int toPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / PerPixel));
}

inline QRect toPixels(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace Twips
