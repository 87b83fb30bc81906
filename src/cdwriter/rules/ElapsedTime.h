// The running clock of the erase and write dialogs.
#pragma once

#include <QString>

namespace ElapsedTime {

// A duration as "hh:mm:ss", two digits each; the hours go on past 24. A negative duration
// (the clock was set back) shows as zero.
QString text(qint64 milliseconds);

} // namespace ElapsedTime
