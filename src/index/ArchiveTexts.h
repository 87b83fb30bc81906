// The Dutch texts that explain hour and day states and retention, shared by the window and
// the command line.
#pragma once

#include "index/HourState.h"

#include <QDateTime>
#include <QString>

namespace ArchiveTexts {

// A length as minutes and seconds: "59:30".
QString lengthText(std::int64_t milliseconds);

// One line on the hour's state, e.g. "Gedeeltelijk: 42:10 van het uur opgenomen".
QString hourText(const HourSummary& summary, const HourRules& rules);
// Why the state of an hour is not known, e.g. "het uur is nog niet voorbij"; empty when it is.
QString unknownReason(const HourSummary& summary);
// A short name of the state for lists: "volledig", "gedeeltelijk", ...
QString stateName(HourState state);

// "Bewaard tot 18-03-2026 09:00"
QString keptUntilText(const QDateTime& keptUntil);
// The warning shown when a recording is opened shortly before it goes.
QString retentionWarning(const QDateTime& keptUntil);
// The same once that moment has passed: the recorder may remove it at any time.
QString retentionOverdueWarning(const QDateTime& keptUntil);

QString dayText(DayState state, int wholeHours);

// What the marks mean, for a legend or tooltip.
QString legend();

} // namespace ArchiveTexts
