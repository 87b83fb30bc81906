// Layout measures are twips: 15 twips make one pixel at 96 dots per inch; Qt scales the
// pixels further on high-dpi screens. Every window converts with these functions, so a
// measure lands on the same pixel wherever it is used. Qt Core only, for the rules too.
#pragma once

#include <QRect>
#include <QSize>

namespace Twips {

inline constexpr int PerPixel = 15;

// The nearest whole pixel. With 15 twips a pixel no measure lies half-way, so the rounding
// is never a tie; a measure and its edges keep an error below half a pixel, where
// truncation would let a control lose up to a whole pixel of width.
constexpr int toPixels(int twips) {
    return twips >= 0 ? (twips + PerPixel / 2) / PerPixel : -((-twips + PerPixel / 2) / PerPixel);
}

constexpr QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

constexpr QSize size(int width, int height) {
    return {toPixels(width), toPixels(height)};
}

} // namespace Twips
