// The recorder's file-name rule: a broadcast hour's files begin with ddmm20yy and the two
// hour digits. Pure text functions, no file access.
#pragma once

#include <QString>
#include <QStringView>

namespace NameRule {

// Characters 1-2 and 4-5 of the calendar's date text, "20" and its last two characters:
// "05-03-2026" gives "05032026". Short texts give what their characters allow ("" gives "20").
QString RecordingName(const QString& dateText);

// The hour as two digits, "00" to "23".
QString HourText(int hour);

// The caption of an hour panel: "0 - 1 uur" ... "22 - 23 uur", "23 - 0 uur".
QString HourCaption(int hour);

// recordingName + hourText + "*.*".
QString SearchPattern(const QString& recordingName, const QString& hourText);

// The folder, a separator and the file name; the separator is added also after a trailing
// one, so the folder keeps exactly the form the user gave it.
QString RecordingPath(const QString& folder, const QString& fileName);

// Wildcard match as users of such recorders know it: '*' any run of characters, '?' one
// character, letters compared without regard to case; a pattern ending in ".*" also matches
// names without a dot there, so "*.*" matches every name.
bool WildcardMatch(QStringView pattern, QStringView name);

} // namespace NameRule
