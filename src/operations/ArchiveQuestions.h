// The archive's questions as the command line asks them, answered by the same index and the
// same timeline rules as the window's hour panels and its "Doorlopend": each hour's state of
// a day, and a day's recordings and gaps on the clock.
#pragma once

#include "index/ArchiveQuery.h"
#include "index/ArchiveSettings.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

namespace operations {

// The index brought up to date for that day alone (the rest of the archive keeps what the
// cache holds), then asked. problem hears of each recording that could not be read. Fails
// when the recordings folder cannot be read.
zendarc::Result<std::array<HourReport, 24>>
hoursOfDay(const QString& recordingsFolder, const QDate& date, const ArchiveRules& rules,
           const QDateTime& now, const std::function<void(const zendarc::Failure&)>& problem);

// The day's recordings from the folder, laid on the clock.
timeline::Timeline dayTimeline(const QString& recordingsFolder, const QDate& date,
                               const timeline::LocalClock& clock);

} // namespace operations
