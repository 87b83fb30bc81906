#include "marks/ArchiveMarksHost.h"

#include "index/ArchiveIndex.h"
#include "marks/ArchiveMarks.h"
#include "ui/AppState.h"
#include "ui/LedPanel.h"
#include "ui/MonthCalendar.h"

#include <QDir>

ArchiveMarksHost::ArchiveMarksHost(const AppState& state, const QString& cacheFolder,
                                   const ArchiveRules& rules, const Clock& clock,
                                   MessageService& messages, const IndexOptions& options,
                                   QObject* parent)
    : QObject(parent), appState_(state), cacheFolder_(cacheFolder), rules_(rules), clock_(clock),
      messages_(messages), options_(options) {
    folderCheckTimer_.setInterval(5000);
    connect(&folderCheckTimer_, &QTimer::timeout, this, &ArchiveMarksHost::followFolder);
}

ArchiveMarksHost::~ArchiveMarksHost() {
    marks_.reset();
    index_.reset();
}

void ArchiveMarksHost::attach(MonthCalendar& calendar, const QList<LedPanel*>& panels) {
    marks_.reset();
    index_.reset();
    // Forgetting the path lets the check below treat a named folder as new, so the new widgets are
    // cleared even if that folder does not exist.
    recordingsFolder_.clear();
    calendar_ = &calendar;
    panels_.clear();
    for (LedPanel* panel : panels) {
        panels_.append(panel);
        connect(panel, &LedPanel::clicked, this, &ArchiveMarksHost::followFolder);
    }
    connect(&calendar, &MonthCalendar::DateSelected, this, &ArchiveMarksHost::followFolder);
    folderCheckTimer_.start();
    followFolder();
}

void ArchiveMarksHost::clearMarks() {
    if (calendar_)
        calendar_->clearDayMarks();
    for (const QPointer<LedPanel>& panel : panels_)
        if (panel)
            panel->clearMark();
}

void ArchiveMarksHost::followFolder() {
    if (!calendar_)
        return;
    const QString folder = appState_.RecordingsFolder;
    const bool exists = !folder.trimmed().isEmpty() && QDir(folder).exists();
    if (folder == recordingsFolder_ && (index_ != nullptr) == exists)
        return;
    marks_.reset();
    index_.reset();
    clearMarks();
    recordingsFolder_ = folder;
    if (!exists)
        return;
    QList<LedPanel*> panels;
    for (const QPointer<LedPanel>& panel : panels_)
        if (panel)
            panels.append(panel);
    // A file is still being recorded only while its hour runs on the marks' clock.
    IndexOptions options = options_;
    options.zone = rules_.zone;
    index_ = std::make_unique<ArchiveIndex>(folder, cacheFolder_, options);
    marks_ = std::make_unique<ArchiveMarks>(*calendar_, panels, *index_, rules_, clock_, messages_);
    if (moreText_)
        marks_->setMoreText(moreText_);
    index_->start();
}

void ArchiveMarksHost::setMoreText(ArchiveMarks::MoreText moreText) {
    moreText_ = std::move(moreText);
    if (marks_)
        marks_->setMoreText(moreText_);
}

void ArchiveMarksHost::refreshMarks() {
    if (marks_)
        marks_->refresh();
}
