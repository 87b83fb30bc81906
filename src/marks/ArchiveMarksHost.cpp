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
    : QObject(parent), m_state(state), m_cacheFolder(cacheFolder), m_rules(rules), m_clock(clock),
      m_messages(messages), m_options(options) {
    m_folderCheck.setInterval(5000);
    connect(&m_folderCheck, &QTimer::timeout, this, &ArchiveMarksHost::followFolder);
}

ArchiveMarksHost::~ArchiveMarksHost() {
    m_marks.reset();
    m_index.reset();
}

void ArchiveMarksHost::attach(MonthCalendar& calendar, const QList<LedPanel*>& panels) {
    m_marks.reset();
    m_index.reset();
    m_folder.clear();
    m_calendar = &calendar;
    m_panels.clear();
    for (LedPanel* panel : panels) {
        m_panels.append(panel);
        connect(panel, &LedPanel::clicked, this, &ArchiveMarksHost::followFolder);
    }
    connect(&calendar, &MonthCalendar::DateSelected, this, &ArchiveMarksHost::followFolder);
    m_folderCheck.start();
    followFolder();
}

void ArchiveMarksHost::clearMarks() {
    if (m_calendar)
        m_calendar->clearDayMarks();
    for (const QPointer<LedPanel>& panel : m_panels)
        if (panel)
            panel->clearMark();
}

void ArchiveMarksHost::followFolder() {
    if (!m_calendar)
        return;
    const QString folder = m_state.RecordingsFolder;
    const bool exists = !folder.trimmed().isEmpty() && QDir(folder).exists();
    if (folder == m_folder && (m_index != nullptr) == exists)
        return;
    m_marks.reset();
    m_index.reset();
    clearMarks();
    m_folder = folder;
    if (!exists)
        return;
    QList<LedPanel*> panels;
    for (const QPointer<LedPanel>& panel : m_panels)
        if (panel)
            panels.append(panel);
    m_index = std::make_unique<ArchiveIndex>(folder, m_cacheFolder, m_options);
    m_marks =
        std::make_unique<ArchiveMarks>(*m_calendar, panels, *m_index, m_rules, m_clock, m_messages);
    m_index->start();
}
