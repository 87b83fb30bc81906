// The loudness of a recording for the main window: from the archive index when it has
// measured the file as it is now, with the figures of its hour; otherwise measured in the
// background by the same operation the command line uses, and handed over when done.
#pragma once

#include "ui/LoudnessStrip.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ArchiveIndex;

namespace loudness {
struct RecordingLoudness;
}
namespace operations {
class Job;
class WorkQueue;
} // namespace operations

class RecordingLoudnessSource : public QObject {
    Q_OBJECT
public:
    // index: the index of the recordings folder now, or none. deliver hears of a
    // measurement that ended, on the window's thread.
    RecordingLoudnessSource(
        std::function<const ArchiveIndex*()> index, operations::WorkQueue& queue,
        std::function<void(const QString& path, const LoudnessSeries&)> deliver);
    ~RecordingLoudnessSource() override;

    // What is known now; a recording the index has not measured is measured meanwhile (a
    // measurement of the one asked for before is cancelled).
    LoudnessSeries seriesFor(const QString& path);

    static LoudnessSeries seriesOf(const loudness::RecordingLoudness& measured);

private:
    void measure(const QString& path);

    std::function<const ArchiveIndex*()> index_;
    operations::WorkQueue& queue_;
    std::function<void(const QString& path, const LoudnessSeries&)> deliver_;
    std::unique_ptr<operations::Job> job_;
};
