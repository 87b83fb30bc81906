// "zendarc-cli loudness --from --to [--json]": the loudness of a stretch of the clock, from
// the index where it has measured the recordings whole, measured otherwise; for people, or
// as JSON for scripts.
#pragma once

#include "operations/WorkQueue.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QString>
#include <QTextStream>

namespace cli {

class LoudnessCommand {
public:
    LoudnessCommand(const timeline::LocalClock& clock, operations::WorkQueue& queue,
                    QTextStream& out, QTextStream& err);

    // The exit code; messages go to err, the figures to out.
    int run(const QString& recordingsFolder, timeline::Instant from, timeline::Instant to,
            bool json);

private:
    const timeline::LocalClock& clock_;
    operations::WorkQueue& queue_;
    QTextStream& out_;
    QTextStream& err_;
};

} // namespace cli
