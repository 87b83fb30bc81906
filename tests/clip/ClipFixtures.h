// Recordings for the clip tests, written with libsndfile in a temporary folder: every frame
// of a file holds values of its own (a ramp that differs per channel and per file), so a clip
// that is a frame off, or takes a frame from the wrong file, does not compare equal.
#pragma once

#include "timeline/LocalClock.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

struct PcmContents {
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    std::vector<std::int16_t> samples; // interleaved
};

class ClipFixtures {
public:
    ClipFixtures();

    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A 16-bit PCM WAV of the given length; seed makes its values differ from other files'.
    QString writeWav(const QString& name, int sampleRate, int channels, double seconds,
                     int seed) const;
    // A 16-bit mono WAV of a sine of `hertz` with the given peak.
    QString writeSine(const QString& name, int sampleRate, double seconds, double hertz,
                      int peak) const;
    QString write(const QString& name, const QByteArray& bytes) const;
    // The same ramp encoded by the ffmpeg command with the given output options.
    QString encode(const QString& name, const QString& wavSource, const QStringList& options) const;

    static PcmContents read(const QString& file);
    // frames [first, end) of contents, interleaved.
    static std::vector<std::int16_t> frames(const PcmContents& contents, std::int64_t first,
                                            std::int64_t end);
    static bool run(const QString& program, const QStringList& arguments, QString* output = nullptr,
                    const QString& workingFolder = {});

private:
    QTemporaryDir dir_;
};

extern const timeline::LocalClock Amsterdam;
