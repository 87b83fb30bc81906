// Size texts of the CD writer window. Sizes are in megabytes of 1024 x 1024 bytes; the
// decimal separator is passed in so the rules stay independent of the user's locale.
#pragma once

#include <QString>
#include <cstdint>

namespace CdNumberFormat {

// Megabytes of 1024 x 1024 bytes, in double precision.
double megabytes(std::int32_t bytes);

// `value` rounded to `decimals` places, with at least `minIntegerDigits` digits before the
// separator (padded with leading zeros) and no thousands grouping.
QString fixed(double value, int minIntegerDigits, int decimals, const QString& decimalSeparator);

// Pattern "#0.000" followed by " MB": used and needed space.
QString usedSpaceText(double megabytes, const QString& decimalSeparator);

// Pattern "000.00" followed by "Mb": the disc size from the ATIP information.
QString discSizeText(double megabytes, const QString& decimalSeparator);

} // namespace CdNumberFormat
