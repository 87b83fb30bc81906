// Choosing a broadcast: the hour panels and the calendar of the main window feed MaakNaam,
// which builds the hour's name pattern, searches the recordings folder, reports the count on
// the LED line and has the recording loader load the hour's first recording.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QDate;
class Clock;
class FileList;
class LedLabel;
class LedPanel;
class MessageService;
class MonthCalendar;
class QWidget;
class RecordingLoader;

// The main-window controls the lookup works on; the window owns them.
struct LookupControls {
    MonthCalendar& monMaand;
    QList<LedPanel*> panUur;
    LedLabel& ledInfo;
};

struct LookupServices {
    FileList& File1;
    MessageService& messages;
    const Clock& clock;
    // Loads what a search found.
    RecordingLoader& loader;
};

class BroadcastLookup : public QObject {
    Q_OBJECT
public:
    static constexpr int HourCount = 24;

    // Connects itself to the panels' clicks and the calendar's date selection. messageParent
    // owns the message boxes it shows.
    BroadcastLookup(LookupControls controls, LookupServices services, QWidget* messageParent);

    void panUur_Click(int index);
    void monMaand_DateSelected(const QString& dateText);
    void MaakNaam();
    // Chooses the date and the hour together, as a click on the hour's panel after putting
    // the calendar on the date does, with a single search that loads the file named
    // fileName (the hour's first when it is not among the hour's files or none is named).
    // False when the search did not run (the current hour is refused as MaakNaam refuses it).
    bool showBroadcast(const QDate& date, int hour, const QString& fileName = {});

    QString SelectedDateText() const { return selectedDateText_; }
    QString SelectedHourText() const { return selectedHourText_; }
    QString RecordingName() const { return recordingName_; }
    QString SearchPattern() const { return searchPattern_; }
    int FoundCount() const { return foundCount_; }

    static QString CountText(int found);
    // The LED line after a search: the count, or why the folder could not be searched.
    static QString ListText(const FileList& files);

private:
    void highlightHour(int index);

    LookupControls controls_;
    LookupServices services_;
    QWidget* messageParent_;
    QString selectedDateText_;
    QString selectedHourText_;
    QString recordingName_;
    QString searchPattern_;
    // The file that the search of showBroadcast loads in place of the hour's first.
    QString wantedFileName_;
    int foundCount_ = 0;
};
