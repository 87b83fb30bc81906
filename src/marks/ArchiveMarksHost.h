// Keeps the archive marks on a main window's calendar and hour panels for whatever the
// recordings folder is now: makes the index of the folder (and starts its worker) once the
// folder exists, and makes it anew when the user chooses another folder. It looks at the
// folder when the user picks a date or an hour and every few seconds, so it needs no word
// from the folder dialog. A folder that does not exist gets no index and no marks.
#pragma once

#include "index/ArchiveQuery.h"
#include "index/IndexOptions.h"
#include "marks/ArchiveMarks.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

struct AppState;
class ArchiveIndex;
class ArchiveMarks;
class Clock;
class LedPanel;
class MessageService;
class MonthCalendar;

class ArchiveMarksHost : public QObject {
    Q_OBJECT
public:
    ArchiveMarksHost(const AppState& state, const QString& cacheFolder, const ArchiveRules& rules,
                     const Clock& clock, MessageService& messages, const IndexOptions& options = {},
                     QObject* parent = nullptr);
    ~ArchiveMarksHost() override;

    // The window's calendar and its 24 hour panels, hour 0 first; they must outlive the
    // host or be attached again.
    void attach(MonthCalendar& calendar, const QList<LedPanel*>& panels);

    // Compares the recordings folder with the one indexed, and follows it when it changed.
    void followFolder();

    // Given to the marks of every folder followed; see ArchiveMarks::setMoreText.
    void setMoreText(ArchiveMarks::MoreText moreText);
    // Marks everything again now, when what the more text tells has changed.
    void refreshMarks();

    ArchiveIndex* index() const { return index_.get(); }
    ArchiveMarks* marks() const { return marks_.get(); }

private:
    void clearMarks();

    const AppState& appState_;
    const QString cacheFolder_;
    const ArchiveRules rules_;
    const Clock& clock_;
    MessageService& messages_;
    const IndexOptions options_;
    QPointer<MonthCalendar> calendar_;
    QList<QPointer<LedPanel>> panels_;
    QString recordingsFolder_;
    std::unique_ptr<ArchiveIndex> index_;
    std::unique_ptr<ArchiveMarks> marks_;
    QTimer folderCheckTimer_;
    ArchiveMarks::MoreText moreText_;
};
