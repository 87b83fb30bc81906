#include "operations/FindClipJob.h"

namespace operations {

FindClipJob::FindClipJob(timeline::DurationSource& durations, timeline::LocalClock clock,
                         FindRequest request, QObject* parent)
    : Job(parent), find_(durations, std::move(clock)), request_(std::move(request)) {
    qRegisterMetaType<operations::FoundClip>();
}

FindClipJob::~FindClipJob() {
    cancelAndWait();
}

void FindClipJob::run(JobControl& control) {
    result_.emplace(find_.run(
        request_, [this](const FoundClip& hit) { Q_EMIT hitFound(hit); }, control));
}

} // namespace operations
