#include "index/LoudnessRecord.h"

#include <QDataStream>
#include <QIODevice>

namespace LoudnessRecord {

namespace {

constexpr quint32 Magic = 0x5a4c4f31; // "ZLO1"

void writeSeries(QDataStream& stream, const std::vector<float>& series) {
    stream << quint32(series.size());
    for (const float value : series)
        stream << value;
}

bool readSeries(QDataStream& stream, std::vector<float>& series) {
    quint32 size = 0;
    stream >> size;
    // An hour has 3,600 seconds; a day's recording is the longest one that makes sense.
    if (stream.status() != QDataStream::Ok || size > 7 * 24 * 3600)
        return false;
    series.resize(size);
    for (float& value : series)
        stream >> value;
    return stream.status() == QDataStream::Ok;
}

} // namespace

QByteArray bytesOf(const loudness::RecordingLoudness& loudness) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << Magic << qint64(loudness.frames);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    stream << loudness.figures.integratedLufs << loudness.figures.rangeLu
           << loudness.figures.truePeakDbtp;
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    writeSeries(stream, loudness.shortTermLufs);
    writeSeries(stream, loudness.truePeakDbtp);
    stream << quint32(loudness.gateBins.size());
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    for (const loudness::GateBin& bin : loudness.gateBins)
        stream << quint16(bin.bin) << quint32(bin.count) << bin.energy;
    return bytes;
}

std::optional<loudness::RecordingLoudness> fromBytes(const QByteArray& bytes) {
    QDataStream stream(bytes);
    stream.setByteOrder(QDataStream::LittleEndian);
    quint32 magic = 0;
    stream >> magic;
    if (magic != Magic)
        return std::nullopt;
    loudness::RecordingLoudness loudness;
    qint64 frames = 0;
    stream >> frames;
    loudness.frames = frames;
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    stream >> loudness.figures.integratedLufs >> loudness.figures.rangeLu >>
        loudness.figures.truePeakDbtp;
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    if (!readSeries(stream, loudness.shortTermLufs) || !readSeries(stream, loudness.truePeakDbtp))
        return std::nullopt;
    quint32 bins = 0;
    stream >> bins;
    if (bins > loudness::RecordingLoudness::GateBins)
        return std::nullopt;
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    for (quint32 i = 0; i < bins; ++i) {
        loudness::GateBin bin;
        stream >> bin.bin >> bin.count >> bin.energy;
        if (bin.bin >= loudness::RecordingLoudness::GateBins)
            return std::nullopt;
        loudness.gateBins.push_back(bin);
    }
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    return loudness;
}

} // namespace LoudnessRecord
