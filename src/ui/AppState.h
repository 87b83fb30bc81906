// What the windows share for the whole run: the recordings folder as the user gave it (a
// single space when none is set) and the full path of the recording loaded in the editor
// (empty until the first one is loaded). The start-up code owns one and hands it to the
// windows that read or change it.
#pragma once

#include <QString>

struct AppState {
    QString RecordingsFolder = QStringLiteral(" ");
    QString CurrentRecordingPath;
};
