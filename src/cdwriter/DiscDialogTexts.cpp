/*
 * Builds the dialogs' texts from plain values. Sizes go through CdNumberFormat with the locale's
 * decimal point, and the two time functions work on whole seconds taken from milliseconds.
 */
#include "cdwriter/DiscDialogTexts.h"

#include "cdwriter/CdNumberFormat.h"

using namespace Qt::StringLiterals;

namespace DiscDialogTexts {

QString driveEntryText(const QString& vendor, const QString& product, const QString& revision) {
    return u" "_s + vendor + u"  "_s + product + u"  "_s + revision;
}

QString driveBufferSizeText(std::int32_t bytes, const QLocale& locale) {
    return CdNumberFormat::fixed(CdNumberFormat::megabytes(bytes), 1, 1, locale.decimalPoint()) +
           u" MB"_s;
}

QString burnProofText(bool burnProof) {
    return burnProof ? u"Ja"_s : u"Neen"_s;
}

QString discUsedSizeText(std::int32_t bytes, const QLocale& locale) {
    return CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(bytes), locale.decimalPoint());
}

QString atipCapacityText(std::int32_t bytes, const QLocale& locale) {
    return CdNumberFormat::fixed(CdNumberFormat::megabytes(bytes), 3, 2, locale.decimalPoint()) +
           u" MB"_s;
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
    // Each unit drops what the larger one holds: 90061000 ms is 90061 s, or 25 h 1 min 1 s, shown
    // as "01:01:01".
    const qint64 hours = (totalSeconds / 3600) % 24;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    return u"%1:%2:%3"_s.arg(hours, 2, 10, QChar(u'0'))
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'));
}

bool blinkDue(const QDateTime& now, const std::optional<QDateTime>& lastBlink) {
    // Only the seconds within the minute count: 999 ms gives 0 and no change, 1000 ms gives 1 and
    // a change, and 60500 ms gives 0 again.
    const qint64 secondsPart =
        lastBlink ? (lastBlink->msecsTo(now) / 1000) % 60 : now.time().second();
    return secondsPart >= 1;
}

} // namespace DiscDialogTexts
