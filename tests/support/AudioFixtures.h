// The one maker of audio fixtures for every test: small files made at test time with ffmpeg
// (and mpcenc for Musepack). AudioFixtures holds a reference signal in a folder of its own:
// a 441 Hz sine at half scale in the first channel, a click every 100 ms in the second, and
// quieter sines of other pitches in any further channels. The free functions below make a
// tone at a path the caller owns, on the same encoder.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <initializer_list>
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

    // Any signal, one aevalsrc expression per channel, encoded to file with the ffmpeg output
    // options given; the encoder behind every maker here.
    static bool encode(const QString& file, int sampleRate, const QStringList& channels,
                       double seconds, const QStringList& outputOptions);
    static bool run(const QString& program, const QStringList& arguments);
    // What the ffmpeg command makes of a file with the decoder the program uses: 16-bit
    // interleaved samples at the file's rate and channel count.
    static std::vector<std::int16_t> ffmpegDecode(const QString& file);

private:
    QTemporaryDir dir_;
};

namespace fixtures {

// Tones of ffmpeg's sine source, one pitch per channel, at 1/8 of full scale, encoded with
// the output options given. Its phase steps are rounded, so the signal never repeats
// sample for sample: a search for where a read starts (a drive's read offset) has exactly
// one answer, which an exact sine of 441 Hz or 440 Hz (repeating every 100 or 2205
// frames) would not give.
bool makeSines(const QString& path, int rate, const QList<int>& frequencies, double seconds,
               const QStringList& options);
// A stereo sine of the given pitch at 44.1 kHz; the format follows the file's extension.
bool makeTone(const QString& path, double seconds = 0.5, int frequency = 440);
// 440 Hz on the left and 660 Hz on the right at rate, encoded with the ffmpeg output
// options given (for example "-c:a pcm_s16le").
bool makeStereoTone(const QString& path, double seconds, int rate, const QStringList& options);
bool writeBytes(const QString& path, const QByteArray& bytes);
// The arguments of a command line, written as plain strings.
QStringList words(std::initializer_list<const char*> list);

} // namespace fixtures
