#include "DiscDialogTexts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DiscDialogTexts {

QString formatFixed(double value, int minIntegerDigits, int decimals, const QLocale& locale) {
    QString digits = QString::number(std::abs(value), 'f', decimals);
    const bool negative = value < 0 && std::any_of(digits.cbegin(), digits.cend(),
                                                   [](QChar c) { return c >= u'1' && c <= u'9'; });
    const qsizetype point = digits.indexOf(u'.');
    QString integerPart = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    integerPart = integerPart.rightJustified(minIntegerDigits, u'0');
    QString text = negative ? u"-"_s + integerPart : integerPart;
    if (decimals > 0)
        text += locale.decimalPoint() + fraction;
    return text;
}

double megabytes(std::int32_t bytes) {
    return static_cast<double>(bytes) / 1024.0 / 1024.0;
}

QString driveEntryText(const QString& vendor, const QString& product, const QString& revision) {
    return u" "_s + vendor + u"  "_s + product + u"  "_s + revision;
}

QString driveBufferSizeText(std::int32_t bytes, const QLocale& locale) {
    return formatFixed(megabytes(bytes), 1, 1, locale) + u" MB"_s;
}

QString burnProofText(bool burnProof) {
    return burnProof ? u"Ja"_s : u"Neen"_s;
}

QString discUsedSizeText(std::int32_t bytes, const QLocale& locale) {
    return formatFixed(megabytes(bytes), 1, 3, locale) + u" MB"_s;
}

QString atipCapacityText(std::int32_t bytes, const QLocale& locale) {
    return formatFixed(megabytes(bytes), 3, 2, locale) + u" MB"_s;
}

QString dyeTypeText(int dyeCode) {
    switch (dyeCode) {
    case 1:
        return u"Cyanine"_s;
    case 2:
        return u"Phtalocyanine"_s;
    default:
        return u"N/A"_s;
    }
}

QString elapsedText(qint64 elapsedMs) {
    const qint64 totalSeconds = elapsedMs / 1000;
    const qint64 hours = (totalSeconds / 3600) % 24;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    return u"%1:%2:%3"_s.arg(hours, 2, 10, QChar(u'0'))
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'));
}

bool blinkDue(const QDateTime& now, const std::optional<QDateTime>& lastBlink) {
    const qint64 secondsPart =
        lastBlink ? (lastBlink->msecsTo(now) / 1000) % 60 : now.time().second();
    return secondsPart >= 1;
}

} // namespace DiscDialogTexts
