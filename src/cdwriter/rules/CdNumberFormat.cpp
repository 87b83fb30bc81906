#include "cdwriter/rules/CdNumberFormat.h"

#include <algorithm>
#include <cmath>

namespace CdNumberFormat {

double megabytes(std::int32_t bytes) {
    return static_cast<double>(bytes) / 1024.0 / 1024.0;
}

QString fixed(double value, int minIntegerDigits, int decimals, const QString& decimalSeparator) {
    const QString digits = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integerPart = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (integerPart.size() < minIntegerDigits)
        integerPart =
            QString(minIntegerDigits - integerPart.size(), QLatin1Char('0')) + integerPart;

    QString text = integerPart;
    if (!fraction.isEmpty())
        text += decimalSeparator + fraction;
    // A negative value that rounds to zero is shown without a sign.
    const bool roundsToZero = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('.');
    });
    if (value < 0 && !roundsToZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString usedSpaceText(double megabytesValue, const QString& decimalSeparator) {
    return fixed(megabytesValue, 1, 3, decimalSeparator) + QStringLiteral(" MB");
}

QString discSizeText(double megabytesValue, const QString& decimalSeparator) {
    return fixed(megabytesValue, 3, 2, decimalSeparator) + QStringLiteral("Mb");
}

} // namespace CdNumberFormat
