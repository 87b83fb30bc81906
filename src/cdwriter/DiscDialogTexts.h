// Texts of the recorder, disc information and erase dialogs: sizes in megabytes of
// 1024 × 1024 bytes with the locale's decimal separator, the drive list entry, the dye
// names, the erase clock and the pace of the blinking status. Pure functions, so each rule
// can be checked on its own.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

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

// Elapsed time as "hh:mm:ss"; the hours wrap at a day, as a time of day does.
QString elapsedText(qint64 elapsedMs);

// Whether the blinking status changes now. The status changes when the seconds part of the
// time since the last change is at least 1; without a last change (the start of an erase)
// the reference is day zero, so the seconds of the present time decide.
bool blinkDue(const QDateTime& now, const std::optional<QDateTime>& lastBlink);

} // namespace DiscDialogTexts
