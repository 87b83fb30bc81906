// Recordings for tests, made with the ffmpeg command in a folder the test owns.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

namespace fixtures {

// A stereo sine of the given length; the format follows the file's extension.
inline bool makeTone(const QString& path, double seconds = 0.5, int frequency = 440) {
    const QString source = QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2")
                               .arg(frequency)
                               .arg(seconds);
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              source, QStringLiteral("-ac"), QStringLiteral("2"), path}) == 0;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace fixtures
