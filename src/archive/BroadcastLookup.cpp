#include "archive/BroadcastLookup.h"

#include "archive/RecordingLoader.h"
#include "recordings/FileList.h"
#include "recordings/NameRule.h"
#include "ui/Clock.h"
#include "ui/LedLabel.h"
#include "ui/LedPanel.h"
#include "ui/MessageService.h"
#include "ui/MonthCalendar.h"

namespace {
const QColor Yellow(255, 255, 0);
const QColor Black(0, 0, 0);
} // namespace

BroadcastLookup::BroadcastLookup(LookupControls controls, LookupServices services,
                                 QWidget* messageParent)
    : QObject(messageParent), controls_(std::move(controls)), services_(services),
      messageParent_(messageParent) {
    for (LedPanel* panel : controls_.panUur)
        connect(panel, &LedPanel::clicked, this, &BroadcastLookup::panUur_Click);
    connect(&controls_.monMaand, &MonthCalendar::DateSelected, this,
            &BroadcastLookup::monMaand_DateSelected);
}

QString BroadcastLookup::CountText(int found) {
    if (found == 0)
        return QStringLiteral("Geen opnames gevonden");
    if (found == 1)
        return QStringLiteral("1 opname gevonden");
    return QString::number(found) + QStringLiteral(" opnames gevonden");
}

QString BroadcastLookup::ListText(const FileList& files) {
    // The count is 0 for a missing or unreadable folder too, so the state is checked first; "Geen
    // opnames gevonden" then means that the folder was read.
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
    // Lit before MaakNaam decides, so the panel also shows an hour that is then refused.
    highlightHour(index);
    selectedHourText_ = NameRule::HourText(index);
    MaakNaam();
}

bool BroadcastLookup::showBroadcast(const QDate& date, int hour, const QString& fileName) {
    highlightHour(hour);
    selectedHourText_ = NameRule::HourText(hour);
    searchPattern_.clear();
    wantedFileName_ = fileName;
    // Setting the calendar delivers its date, which runs the search.
    controls_.monMaand.setDate(date);
    wantedFileName_.clear();
    return !searchPattern_.isEmpty();
}

// Resets every panel before lighting one; an index out of range leaves them all unlit.
void BroadcastLookup::highlightHour(int index) {
    for (LedPanel* panel : controls_.panUur) {
        panel->setBackColor(Black);
        panel->setForeColor(Yellow);
    }
    if (index >= 0 && index < controls_.panUur.size()) {
        controls_.panUur[index]->setBackColor(Yellow);
        controls_.panUur[index]->setForeColor(Black);
    }
}

void BroadcastLookup::monMaand_DateSelected(const QString& dateText) {
    selectedDateText_ = dateText;
    MaakNaam();
}

void BroadcastLookup::MaakNaam() {
    if (selectedHourText_.isEmpty())
        return;
    const QDateTime now = services_.clock.now();
    if (controls_.monMaand.date() == now.date() && selectedHourText_.toInt() == now.time().hour()) {
        services_.messages.show(messageParent_,
                                QStringLiteral("Huidig uur kan niet getoond worden"));
        return;
    }
    recordingName_ = NameRule::RecordingName(selectedDateText_);
    searchPattern_ = NameRule::SearchPattern(recordingName_, selectedHourText_);
    FileList& files = services_.File1;
    files.setPattern(searchPattern_);
    foundCount_ = files.count();
    controls_.ledInfo.setText(ListText(files));
    services_.loader.showHour(controls_.monMaand.date(), selectedHourText_.toInt(),
                              wantedFileName_);
}
