// Writes a list of tracks to the disc in the CD writer's current drive and checks it, as
// one operation with progress, cancel and a Result at the end. It refuses a list of more
// tracks than a CD holds, and one the disc has no room for by the writer's own estimate,
// before anything is written; the end is read by readWriteReport.
//
// The CD writer works on the thread that made it and reports through its signals, so this
// operation runs there too, driven by the writer's events rather than on a WorkQueue: it
// returns from start() at once, and finished() comes from the writer's thread when the
// write has ended. The writer must outlive it.
#pragma once

#include "result/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class CdWriter;

namespace operations {

struct DiscRequest {
    QStringList tracks;
    int writeMode = 2; // 0 Track-At-Once, 1 Session-At-Once, 2 Disc-At-Once
    bool cdText = false;
    QString stationName;
    bool verify = true;
};

struct WrittenDisc {
    int tracks = 0;
    QString verifyReport; // the check's outcome; empty when none ran
};

class WriteDisc : public QObject {
    Q_OBJECT
public:
    enum class Ending {
        Written,
        TooManyTracks, // more than a CD holds
        TooLarge,      // more audio than the disc has room for
        Failed,        // the writer raised an error, or stopped before the disc was done
        Cancelled,     // by cancel()
    };

    WriteDisc(CdWriter& writer, DiscRequest request, QObject* parent = nullptr);
    ~WriteDisc() override;
    WriteDisc(const WriteDisc&) = delete;
    WriteDisc& operator=(const WriteDisc&) = delete;

    // Once. A refusal, of the list or by the writer, ends the operation before start()
    // returns.
    void start();
    // Stops a running write; the operation then ends Cancelled before cancel() returns.
    void cancel();
    bool isRunning() const { return running_; }

    // Set once finished() has come.
    const std::optional<zendarc::Result<WrittenDisc>>& result() const { return result_; }
    Ending ending() const { return ending_; }
    // The code of the writer's error that failed the write; 0 when it raised none.
    std::int32_t writerError() const { return writerError_; }

    // The refusal of a list of `count` tracks, the one place the limit is told.
    static std::optional<zendarc::Failure> trackCountRefusal(qsizetype count);

Q_SIGNALS:
    void progressChanged(int percent);
    void taskChanged(const QString& task);
    void finished();

private:
    void takeWriterError(std::int32_t code, const QString& text);
    void writerProgress(short percent);
    std::optional<zendarc::Failure> sizeRefusal() const;
    void showPhase();
    void end(Ending ending, zendarc::Result<WrittenDisc> result);

    CdWriter& writer_;
    DiscRequest request_;
    bool running_ = false;
    std::optional<QString> errorText_;
    std::int32_t writerError_ = 0;
    int percent_ = -1;
    QString task_;
    Ending ending_ = Ending::Failed;
    std::optional<zendarc::Result<WrittenDisc>> result_;
};

} // namespace operations
