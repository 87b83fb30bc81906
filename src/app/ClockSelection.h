// The main window's selection as a stretch of the clock, and a found stretch of the clock
// shown as the selection: the hour is looked up as a click on its panel does, and the
// stretch is selected in the file, or in the span of hours when "Doorlopend" is on.
#pragma once

#include "timeline/DurationSource.h"
#include "timeline/LocalClock.h"

#include <QObject>
#include <QString>
#include <optional>

class AudioEditor;
class BroadcastLookup;
class ContinuousMode;
class FileList;
struct AppState;

struct ClockStretch {
    timeline::Instant from = 0;
    timeline::Instant to = 0;
};

struct ClockSelectionServices {
    AudioEditor& editor;
    AppState& state;
    FileList& files;
    BroadcastLookup& lookup;
    ContinuousMode& continuous;
    timeline::DurationSource& durations;
    timeline::LocalClock clock;
};

class ClockSelection : public QObject {
    Q_OBJECT
public:
    explicit ClockSelection(ClockSelectionServices services, QObject* parent = nullptr);

    // None when nothing is selected, or the loaded recording has no place on the clock.
    std::optional<ClockStretch> current() const;
    // Loads the hour of the recording named fileName and selects [offset, offset + length)
    // of it, in view with some of what sounds around it.
    void show(const QString& fileName, timeline::Duration offset, timeline::Duration length);

private:
    void selectInFile(qint64 first, qint64 end);

    ClockSelectionServices services_;
    QMetaObject::Connection pending_;
};
