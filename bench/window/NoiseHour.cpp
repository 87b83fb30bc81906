#include "NoiseHour.h"

#include <QFileInfo>
#include <QProcess>
#include <cstdio>

bool makeNoiseHour(const QString& path) {
    if (QFileInfo::exists(path))
        return true;
    std::printf("making %s ...\n", qPrintable(QFileInfo(path).fileName()));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:"
                                 "duration=3600"),
                  QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                  QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                  path});
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}
