// The running clock of the erase and write dialogs.
#pragma once

#include <QString>

namespace ElapsedTime {

// A duration as "hh:mm:ss", two digits each. The hours are those of a time of day and wrap
// at 24; a negative duration (the clock was set back) shows as zero.
QString text(qint64 milliseconds);

} // namespace ElapsedTime
