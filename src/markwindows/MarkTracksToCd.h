// "Naar de cd-lijst" of the marks list: writes the chosen marks as tracks on the work queue
// behind the progress window, each titled with its note, and hands them to the CD writer's
// track list; says why not when they cannot be.
#pragma once

#include "operations/SplitIntoClockTracks.h"
#include "operations/WorkQueue.h"
#include "timeline/DurationSource.h"
#include "usermarks/Mark.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class JobProgressDialog;
class MessageService;
class QWidget;
namespace operations {
class Job;
}

struct MarkTracksServices {
    MessageService& messages;
    operations::WorkQueue& queue;
    timeline::DurationSource& durations;
    std::function<QString()> recordingsFolder;
    // Puts the tracks in the CD writer's list, opening its window when it is not open.
    std::function<void(std::vector<operations::ClockTrackFiles>)> addTracks;
};

class MarkTracksToCd : public QObject {
    Q_OBJECT
public:
    explicit MarkTracksToCd(MarkTracksServices services, QObject* parent = nullptr);
    ~MarkTracksToCd() override;

    void start(QWidget* owner, const std::vector<usermarks::Mark>& marks);
    bool isRunning() const { return job_ != nullptr; }

Q_SIGNALS:
    void ended();

private:
    void jobEnded(QWidget* owner);

    MarkTracksServices services_;
    std::unique_ptr<operations::Job> job_;
    QPointer<JobProgressDialog> progress_;
};
