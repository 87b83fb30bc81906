// The search by sound as a job for the window: each hit goes out as a signal on the job's
// thread, so a window receives it queued while the search goes on.
#pragma once

#include "operations/FindClip.h"
#include "operations/Job.h"

#include <QMetaType>
#include <optional>

namespace operations {

class FindClipJob final : public Job {
    Q_OBJECT
public:
    // durations must outlive the job.
    FindClipJob(timeline::DurationSource& durations, timeline::LocalClock clock,
                FindRequest request, QObject* parent = nullptr);
    ~FindClipJob() override;

    // Set once finished() has come.
    const std::optional<zendarc::Result<FindSummary>>& result() const { return result_; }

Q_SIGNALS:
    void hitFound(const operations::FoundClip& hit);

protected:
    void run(JobControl& control) override;

private:
    FindClip find_;
    FindRequest request_;
    std::optional<zendarc::Result<FindSummary>> result_;
};

} // namespace operations

Q_DECLARE_METATYPE(operations::FoundClip)
