#include "find/FindWindowOpener.h"

#include "operations/FindEvidence.h"
#include "ui/Clock.h"

FindWindowOpener::FindWindowOpener(FindWindowServices services) : services_(std::move(services)) {}

void FindWindowOpener::open(QWidget* owner) {
    if (!window_) {
        timeline::DurationSource& durations = services_.durations;
        FindActions actions;
        actions.search = [&durations](const operations::FindRequest& request,
                                      const operations::FindClip::HitReport& hit,
                                      operations::JobControl& control) {
            return operations::FindClip(durations, timeline::LocalClock())
                .run(request, hit, control);
        };
        actions.saveCsv = [](const QString& path, const operations::FindSummary& summary) {
            return operations::writeFindCsv(path, summary, timeline::LocalClock());
        };
        actions.saveEvidence =
            [this](const QString& prefix, const operations::FindRequest& request,
                   const operations::FindSummary& summary) -> zendarc::Result<QStringList> {
            const operations::EvidenceFacts facts =
                operations::evidenceFacts(services_.station(), services_.clock.now());
            const zendarc::Result<operations::FindEvidencePaths> written =
                operations::writeFindEvidence(prefix, request, summary, facts,
                                              timeline::LocalClock());
            if (!written)
                return written.failure();
            return QStringList{written->text, written->checksums, written->csv};
        };
        window_ = new FindClipDialog(
            FindDialogServices{services_.messages, services_.dialogs, services_.clock,
                               services_.queue, std::move(actions), services_.recordingsFolder,
                               services_.indexCacheFolder, services_.retentionDays,
                               services_.selection, services_.showHit, timeline::LocalClock()},
            owner);
    }
    window_->refreshSelection();
    window_->show();
    window_->raise();
    window_->activateWindow();
}
