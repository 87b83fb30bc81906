// Choosing a broadcast: the hour panels and the calendar of the main window feed MaakNaam,
// which builds the hour's name pattern, searches the recordings folder, reports the count on
// the LED line and loads the first recording into the audio editor. A recording's path is
// the folder the file list searched plus its name, so the count and the path always name
// the same folder.
//
// The lookup never reports a failed step: a file the editor cannot open still gets its path
// shown, and the format label shows what the editor says about it.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class AudioEditor;
class ContinuousMode;
class QDate;
class Clock;
class FileList;
class LedLabel;
class LedPanel;
class MessageService;
class MonthCalendar;
class PlayButton;
class QLabel;
class QWidget;
struct AppState;

// The main-window controls the lookup works on; the window owns them.
struct LookupControls {
    MonthCalendar& monMaand;
    QList<LedPanel*> panUur;
    LedLabel& ledInfo;
    PlayButton& butPlay;
    QLabel& lblFile;
    QLabel& lblFormat;
};

struct LookupServices {
    AudioEditor& editor;
    FileList& File1;
    AppState& state;
    MessageService& messages;
    const Clock& clock;
    // While it is on, a search loads the hours around the chosen one instead of its first file.
    ContinuousMode* continuous = nullptr;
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
    // the calendar on the date does, with a single search. False when the search did not
    // run (the current hour is refused as MaakNaam refuses it).
    bool showBroadcast(const QDate& date, int hour);

    QString SelectedDateText() const { return selectedDateText_; }
    QString SelectedHourText() const { return selectedHourText_; }
    QString RecordingName() const { return recordingName_; }
    QString SearchPattern() const { return searchPattern_; }
    int FoundCount() const { return foundCount_; }

    static QString CountText(int found);
    // The LED line after a search: the count, or why the folder could not be searched.
    static QString ListText(const FileList& files);

Q_SIGNALS:
    // MaakNaam loaded this recording into the editor (also one the editor could not open).
    void RecordingLoaded(const QString& path);

private:
    void highlightHour(int index);

    LookupControls controls_;
    LookupServices services_;
    QWidget* messageParent_;
    QString selectedDateText_;
    QString selectedHourText_;
    QString recordingName_;
    QString searchPattern_;
    int foundCount_ = 0;
};
