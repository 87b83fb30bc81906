// Texts of the recorder and disc information dialogs: sizes in megabytes of 1024 × 1024
// bytes with the locale's decimal separator, the drive list entry and the dye names. Pure
// functions, so each rule can be checked on its own.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace DiscDialogTexts {

// " " + vendor + "  " + product + "  " + revision.
QString driveEntryText(const QString& vendor, const QString& product, const QString& revision);
// "#0.0" followed by " MB".
QString driveBufferSizeText(std::int32_t bytes, const QLocale& locale);
// "Ja" or "Neen".
QString burnProofText(bool burnProof);

// "#0.000" followed by " MB".
QString discUsedSizeText(std::int32_t bytes, const QLocale& locale);
// "#000.00" followed by " MB".
QString atipCapacityText(std::int32_t bytes, const QLocale& locale);
// "Cyanine" for 1, "Phtalocyanine" for 2, "N/A" for every other code.
QString dyeTypeText(int dyeCode);

} // namespace DiscDialogTexts
