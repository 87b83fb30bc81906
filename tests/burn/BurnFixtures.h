// Shared helpers of the burn tests: audio fixtures made with ffmpeg, reference decodes,
// a reader of the virtual recorder's CUE sheet, and an event recorder that runs the event
// loop until the writer is idle.
#pragma once

#include "burn/VirtualRecorder.h"
#include "burn/api/CdWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace burntest {

// Runs a shell command; true on exit status 0.
bool run(const QString& command);
// A two-channel tone (different pitch per channel) of `seconds`, encoded by ffmpeg with
// `codecArgs` at `rate` Hz into `file`.
bool makeTone(const QString& file, double seconds, int rate, const QString& codecArgs);
// The bytes CdAudioSource decodes the file to (44.1 kHz 16-bit stereo little-endian).
QByteArray referenceAudio(const QString& file);
QByteArray readFile(const QString& file);

struct CueIndex {
    int track = 0;
    int session = 0;
    std::int64_t index0 = -1; // sector offset in the BIN, -1 without INDEX 00
    std::int64_t index1 = 0;
};
std::vector<CueIndex> parseCue(const QString& cueFile);

struct Event {
    short percent = 0;
    int operation = 0;
    int phase = 0;
    int track = 0;
    std::int32_t estimated = 0;
    std::int32_t written = 0;
    int buffer = 0;
};

// Records every event of a writer with the state it reports at that moment.
class Recorder {
public:
    explicit Recorder(CdWriter& writer);
    std::vector<Event> progress;
    std::vector<std::pair<std::int32_t, QString>> errors;
    int mediaChanges = 0;
    QStringList trackFiles;  // TrackFile at each progress event
    bool sawSuccess() const; // an event of operation 12 with 100 percent
};

// Runs the event loop until the recorder is idle; false after a minute.
bool waitIdle(VirtualRecorder& recorder);

VirtualRecorder::Config oneDrive(const QString& folder);

} // namespace burntest
