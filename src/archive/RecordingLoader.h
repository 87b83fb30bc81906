// The chosen hour's recording in the editor: which of the hour's files is current and loaded,
// the path and format shown for it, and whether next and previous are available. The lookup,
// "Ga naar tijd" and the next and previous buttons all load through here, so a recording goes
// into the editor in one way whoever asks. With "Doorlopend" on, the hour is loaded as the
// span around it and next and previous move the cursor instead.
//
// A load never reports a failed step: a file the editor cannot open still gets its path
// shown, and the format label shows what the editor says about it.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

class AudioEditor;
class ContinuousMode;
class FileList;
class PlayButton;
class QLabel;
struct AppState;

struct LoaderControls {
    PlayButton& butPlay;
    QLabel& lblFile;
    QLabel& lblFormat;
};

struct LoaderServices {
    AudioEditor& editor;
    FileList& File1;
    AppState& state;
    // While it is on, an hour is loaded as the span around it and the steps move the cursor.
    ContinuousMode* continuous = nullptr;
};

class RecordingLoader : public QObject {
    Q_OBJECT
public:
    RecordingLoader(LoaderControls controls, LoaderServices services, QObject* parent = nullptr);

    // After the file list has searched the hour of date: previous becomes unavailable, and
    // when the search found files, the one named wantedName (the first when none is named or
    // the list does not hold it) is made current and loaded.
    void showHour(const QDate& date, int hour, const QString& wantedName = {});
    // To the next or the previous file of the hour, loading it again at either end.
    void stepForward();
    void stepBack();

Q_SIGNALS:
    // This recording went into the editor (also one the editor could not open).
    void RecordingLoaded(const QString& path);

private:
    struct SpanHour {
        QDate date;
        int hour = 0;
    };

    // Makes entry index current, offers next and previous as far as the hour's files go, and
    // loads it; spanHour: as the span around that hour.
    void showEntry(int index, const std::optional<SpanHour>& spanHour = std::nullopt);
    // A search that found nothing leaves the hour without a current file, while next or
    // previous may still be available from the search before; a step then only makes them
    // unavailable and keeps the loaded recording, instead of loading the bare folder.
    bool refuseStepWithoutEntry();
    bool continuousOn() const;

    LoaderControls controls_;
    LoaderServices services_;
};
