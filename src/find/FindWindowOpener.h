// Opens "Zoek fragment" over the search operation and its writers: one window for the run,
// made when first asked for and shown again after it was closed, its list kept.
#pragma once

#include "find/FindClipDialog.h"
#include "timeline/DurationSource.h"

#include <QPointer>

struct FindWindowServices {
    MessageService& messages;
    DialogRunner& dialogs;
    const Clock& clock;
    operations::WorkQueue& queue;
    // The recordings' lengths, for the search and for a clip taken from the clock.
    timeline::DurationSource& durations;
    std::function<QString()> recordingsFolder;
    QString indexCacheFolder;
    int retentionDays = 0;
    // The station's name for the proof of broadcast, as the settings file has it now.
    std::function<QString()> station;
    std::function<std::optional<operations::ClipSource>()> selection;
    std::function<void(const operations::FoundClip&)> showHit;
};

class FindWindowOpener {
public:
    explicit FindWindowOpener(FindWindowServices services);

    // The window belongs to owner, and goes with it.
    void open(QWidget* owner);

private:
    FindWindowServices services_;
    QPointer<FindClipDialog> window_;
};
