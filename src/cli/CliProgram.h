// zendarc-cli's commands on the timeline, clip and index cores: "timeline DATE" lists a day's
// recordings and gaps on standard output, "hours DATE" each hour's state, length and
// kept-until date from the archive index, "export" writes a clip (and its proof of origin)
// as the program's export does. Messages are Dutch, on the error stream; every kind of
// failure has its own exit code.
#pragma once

#include "cli/CliArguments.h"
#include "operations/WorkQueue.h"
#include "result/Result.h"
#include "timeline/LocalClock.h"
#include "timeline/Timeline.h"

#include <QDateTime>
#include <QString>
#include <QTextStream>
#include <optional>
#include <vector>

namespace cli {

enum ExitCode {
    Success = 0,
    Failed = 1,        // a source could not be read, the proof could not be written
    UsageError = 2,    // the command line cannot be read
    BadDateOrTime = 3, // a date or time that does not exist, or an empty or too long range
    NoAudio = 4,       // no recording covers the date or the range
    Unwritable = 5,    // the target cannot be written (or is a recording itself)
    NoRecordings = 6,  // the recordings folder is not set or does not exist
    // The clip is written, but not all of it is recording: stretches of it are silence, where
    // no recording is, where a file could not be read or where a file ended early.
    Incomplete = 7,
    // find searched every recording it could and heard the clip in none.
    NothingFound = 8,
    // 128 + the signal's number: a signal stopped the command, which left nothing behind.
    StoppedBySignal = 128,
};

// Longest clip, so a typing error cannot fill a disk.
inline constexpr int MaximumClipHours = 24;
inline constexpr double MaximumRollSeconds = 60.0;

QString usageText();

struct CliContext {
    QString settingsFile;
    timeline::LocalClock clock;
    QDateTime now;
};

class CliProgram {
public:
    CliProgram(CliContext context, QTextStream& out, QTextStream& err);

    // Runs the command line (without the program's name) and returns the exit code.
    int run(const QStringList& arguments);

private:
    int listTimeline(const CliRequest& request);
    int listHours(const CliRequest& request);
    int exportClip(const CliRequest& request);
    int writeCdImage(const CliRequest& request);
    int measureLoudness(const CliRequest& request);
    int findClip(const QStringList& arguments);
    // The typed range, or the exit code of a refusal (after its message).
    std::optional<int> readRange(const CliRequest& request, timeline::Instant& from,
                                 timeline::Instant& to);
    // The day the command names and the recordings folder; false after a message, with the
    // exit code.
    bool dayAndFolder(const QString& text, QDate& date, QString& folder, int& exitCode);
    // The recordings folder from the settings, or a message and NoRecordings.
    bool recordingsFolder(QString& folder, int& exitCode);
    int fail(int exitCode, const QString& message);
    // The failure's message as above, and its detail on the line after it.
    int fail(int exitCode, const zendarc::Failure& failure);
    void warn(const zendarc::Failure& failure);
    // The message for a command that a signal stopped, and its exit code.
    int stopped(int signal);
    // Warns of each gap that stands as silence in the result (`where`: "in het fragment").
    void warnOfGaps(const std::vector<timeline::TimelineEntry>& gaps, const QString& where);
    // Warns of each file the timeline lays elsewhere than its name alone says, or leaves out.
    void warnOfNotes(const std::vector<timeline::PlacementNote>& notes);

    CliContext context_;
    operations::WorkQueue queue_{1};
    QTextStream& out_;
    QTextStream& err_;
};

} // namespace cli
