#include "cdwriter/rules/DiscDialogTexts.h"

#include "cdwriter/rules/CdNumberFormat.h"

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

} // namespace DiscDialogTexts
