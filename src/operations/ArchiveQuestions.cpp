#include "operations/ArchiveQuestions.h"

#include "clip/DecoderDurationSource.h"
#include "index/ArchiveIndex.h"
#include "platform/UserFolders.h"
#include "result/FailureLog.h"
#include "timeline/TimelineBuilder.h"

#include <QDir>

namespace operations {

zendarc::Result<std::array<HourReport, 24>>
hoursOfDay(const QString& recordingsFolder, const QDate& date, const ArchiveRules& rules,
           const QDateTime& now, const std::function<void(const zendarc::Failure&)>& problem) {
    IndexOptions options;
    options.onlyDay = date;
    options.zone = rules.zone;
    ArchiveIndex index(recordingsFolder, cacheFolder(), options);
    QObject::connect(&index, &ArchiveIndex::problem, &index, problem);
    index.updateNow();
    if (!index.ready())
        return zendarc::failure(QStringLiteral("De opnamemap %1 kan niet gelezen worden.")
                                    .arg(QDir::toNativeSeparators(recordingsFolder)),
                                recordingsFolder + QStringLiteral(": the index cannot read it"));
    return ::hoursOfDay(index, date, rules, now);
}

timeline::Timeline dayTimeline(const QString& recordingsFolder, const QDate& date,
                               const timeline::LocalClock& clock) {
    clip::DecoderDurationSource durations;
    return timeline::TimelineBuilder(recordingsFolder, durations, clock).buildDay(date);
}

} // namespace operations
