// "Exporteren als één bestand ..." of the marks list: asks where and with what pause, then
// runs the compilation export on the work queue behind the progress window, and reports
// where the file and its proof of origin went, or why not.
#pragma once

#include "operations/WorkQueue.h"
#include "timeline/DurationSource.h"
#include "usermarks/Mark.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class Clock;
class DialogRunner;
class JobProgressDialog;
class MessageService;
class QWidget;
namespace operations {
class Job;
}

struct CompilationServices {
    MessageService& messages;
    DialogRunner& dialogs;
    operations::WorkQueue& queue;
    timeline::DurationSource& durations;
    // Read at the moment of exporting: the folder the pieces come from, which is protected.
    std::function<QString()> recordingsFolder;
    // [Station] Name, for the proof of origin.
    std::function<QString()> station;
    const Clock& clock;
};

class CompilationExport : public QObject {
    Q_OBJECT
public:
    explicit CompilationExport(CompilationServices services, QObject* parent = nullptr);
    ~CompilationExport() override;

    void start(QWidget* owner, const std::vector<usermarks::Mark>& marks);
    bool isRunning() const { return job_ != nullptr; }

Q_SIGNALS:
    // An export that ran has ended and its message is shown.
    void ended();

private:
    void jobEnded(QWidget* owner, const QString& target);

    CompilationServices services_;
    std::unique_ptr<operations::Job> job_;
    QPointer<JobProgressDialog> progress_;
};
