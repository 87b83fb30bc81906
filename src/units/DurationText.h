// Lengths of time as the user reads them. Every text counts the whole milliseconds of the
// duration (rounded down); a negative duration shows as zero. Hours and minutes are never
// wrapped: a day and a half is 36 hours.
#pragma once

#include "units/Instant.h"

#include <QString>

namespace units {

// "hh:mm:ss.mmm", the hours with more digits past 99: the player's clock and lengths.
QString clockText(Duration duration);
// "hh:mm:ss": the running clock of a long operation.
QString elapsedText(Duration duration);
// "m:ss", the minutes with as many digits as they need: "59:30".
QString minutesText(Duration duration);
// "m:ss.mmm": a position within a CD track.
QString minutesMillisecondsText(Duration duration);

} // namespace units
