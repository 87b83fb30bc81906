#include "archive/BroadcastLookup.h"

#include "archive/ContinuousMode.h"
#include "archive/FileList.h"
#include "archive/NameRule.h"
#include "audio/api/AudioEditor.h"
#include "ui/AppState.h"
#include "ui/Clock.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/MessageService.h"
#include "ui/MonthCalendar.h"
#include "ui/PlayButton.h"

#include <QLabel>

namespace {
const QColor Yellow(255, 255, 0);
const QColor Black(0, 0, 0);
} // namespace

BroadcastLookup::BroadcastLookup(LookupControls controls, LookupServices services,
                                 QWidget* messageParent)
    : QObject(messageParent), m_controls(std::move(controls)), m_services(services),
      m_messageParent(messageParent) {
    for (LedPanel* panel : m_controls.panUur)
        connect(panel, &LedPanel::clicked, this, &BroadcastLookup::panUur_Click);
    connect(&m_controls.monMaand, &MonthCalendar::DateSelected, this,
            &BroadcastLookup::monMaand_DateSelected);
    // The editor's text becomes final once the whole file is read; the label follows it.
    connect(&m_services.editor, &AudioEditor::FormatDescriptionChanged, this,
            [this] { m_controls.lblFormat.setText(m_services.editor.FormatDescription()); });
}

QString BroadcastLookup::CountText(int found) {
    if (found == 0)
        return QStringLiteral("Geen opnames gevonden");
    if (found == 1)
        return QStringLiteral("1 opname gevonden");
    return QString::number(found) + QStringLiteral(" opnames gevonden");
}

QString BroadcastLookup::ListText(const FileList& files) {
    switch (files.folderState()) {
    case FileList::FolderState::Missing:
        return QStringLiteral("Opnamemap bestaat niet");
    case FileList::FolderState::Unreadable:
        return QStringLiteral("Opnamemap niet leesbaar");
    case FileList::FolderState::Read:
        break;
    }
    return CountText(files.count());
}

void BroadcastLookup::panUur_Click(int index) {
    highlightHour(index);
    m_selectedHourText = NameRule::HourText(index);
    MaakNaam();
}

bool BroadcastLookup::showBroadcast(const QDate& date, int hour) {
    highlightHour(hour);
    m_selectedHourText = NameRule::HourText(hour);
    m_searchPattern.clear();
    // Setting the calendar delivers its date, which runs the search.
    m_controls.monMaand.setDate(date);
    return !m_searchPattern.isEmpty();
}

void BroadcastLookup::highlightHour(int index) {
    for (LedPanel* panel : m_controls.panUur) {
        panel->setBackColor(Black);
        panel->setForeColor(Yellow);
    }
    if (index >= 0 && index < m_controls.panUur.size()) {
        m_controls.panUur[index]->setBackColor(Yellow);
        m_controls.panUur[index]->setForeColor(Black);
    }
}

void BroadcastLookup::monMaand_DateSelected(const QString& dateText) {
    m_selectedDateText = dateText;
    MaakNaam();
}

void BroadcastLookup::MaakNaam() {
    if (m_selectedHourText.isEmpty())
        return;
    const QDateTime now = m_services.clock.now();
    if (m_controls.monMaand.date() == now.date() &&
        m_selectedHourText.toInt() == now.time().hour()) {
        m_services.messages.show(m_messageParent,
                                 QStringLiteral("Huidig uur kan niet getoond worden"));
        return;
    }
    m_recordingName = NameRule::RecordingName(m_selectedDateText);
    m_searchPattern = NameRule::SearchPattern(m_recordingName, m_selectedHourText);
    FileList& files = m_services.File1;
    files.setPattern(m_searchPattern);
    PlayButton& player = m_controls.butPlay;
    player.setPreviousEnabled(false);
    m_foundCount = files.count();
    m_controls.ledInfo.setText(ListText(files));
    if (m_foundCount == 0)
        return;
    player.setNextEnabled(m_foundCount > 1);
    files.setCurrentIndex(0);
    // The folder the file list searched, not RecordingsFolder: a folder typed in the folder
    // dialog that does not exist replaces RecordingsFolder but not the file list's folder.
    const QString firstPath = NameRule::RecordingPath(files.path(), files.currentName());
    AudioEditor& editor = m_services.editor;
    if (m_services.continuous != nullptr && m_services.continuous->isOn()) {
        m_services.continuous->load(files.path(), m_controls.monMaand.date(),
                                    m_selectedHourText.toInt(), firstPath);
    } else {
        m_services.state.CurrentRecordingPath = firstPath;
        editor.Stop();
        m_controls.lblFile.setText(firstPath);
        editor.LoadFile(firstPath);
    }
    m_controls.lblFormat.setText(editor.FormatDescription());
    player.setPlayEnabled(true);
    Q_EMIT RecordingLoaded(firstPath);
}
