// Small audio files made at test time with ffmpeg (and mpcenc for Musepack), holding a
// reference signal: a 441 Hz sine at half scale in the first channel, a click every
// 100 ms in the second, and quieter sines of other pitches in any further channels.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

class AudioFixtures {
public:
    AudioFixtures();

    QString path(const QString& name) const;

    // Writes the reference signal of the given length to name, encoded with the ffmpeg
    // output options given (codec, bit rate, container). Returns the path, or an empty
    // string when the tool failed.
    QString make(const QString& name, int sampleRate, int channels, double seconds,
                 const QStringList& outputOptions) const;
    // Any signal: one ffmpeg aevalsrc expression per channel.
    QString makeSignal(const QString& name, int sampleRate, const QStringList& channels,
                       double seconds, const QStringList& outputOptions) const;
    // A Musepack SV8 file made by mpcenc from a 44.1 kHz stereo reference WAV.
    QString makeMusepack(const QString& name, double seconds) const;
    // Writes bytes to a file of that name.
    QString write(const QString& name, const QByteArray& bytes) const;
    // A 16-bit PCM WAV with a 44-byte header whose data size field (and the RIFF size
    // field with it) says dataSizeField, however long the file really is: its samples are
    // a hole of digital silence up to fileBytes, which takes no disk space.
    QString sparseWav(const QString& name, int sampleRate, int channels, quint32 dataSizeField,
                      qint64 fileBytes) const;

    static bool run(const QString& program, const QStringList& arguments);
    // What the ffmpeg command makes of a file with the decoder the program uses: 16-bit
    // interleaved samples at the file's rate and channel count.
    static std::vector<std::int16_t> ffmpegDecode(const QString& file);

private:
    QTemporaryDir dir_;
};
