// A recordings folder and a cache folder made for one test: small recordings generated with
// ffmpeg (8 kHz mono, so a minute costs little), named by the recorder's rule.
#pragma once

#include "index/IndexUpdater.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

class IndexFixtures {
public:
    IndexFixtures();

    QString folder() const { return dir_.filePath(QStringLiteral("opnames")); }
    QString cache() const { return dir_.filePath(QStringLiteral("cache")); }
    QString root() const { return dir_.path(); }
    QString path(const QString& name) const;

    // A recording of the signal (an ffmpeg aevalsrc expression in t), as MP3 when the name
    // ends so, else as 16-bit WAV. Returns the path, empty when ffmpeg failed.
    QString make(const QString& name, double seconds,
                 const QString& signal = QStringLiteral("0.5*sin(2*PI*441*t)")) const;
    QString write(const QString& name, const QByteArray& bytes) const;
    // Moves the file's modification time by seconds.
    static bool touch(const QString& path, int seconds);

    static QString name(const QDate& date, int hour, const QString& rest);

    // Options for tests: files count as finished at once.
    static IndexOptions options();

private:
    QTemporaryDir dir_;
};

// Counts what an updater does, and keeps the problems it reports.
struct UpdaterLog {
    int passesRead = 0;
    QStringList indexed;
    QStringList problems;
    QStringList details; // of each problem, for the log
    QList<int> kinds;
    std::vector<IndexEntry> current;
    bool reachable = false;
    IndexUpdater::Listener listener();
};
