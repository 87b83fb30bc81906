#include "operations/WavTrackWriter.h"

#include "clip/ClockTracks.h"

#include <QFile>
#include <algorithm>
#include <sndfile.h>

namespace operations {

namespace {

constexpr std::size_t PieceFrames = 16 * 1024;

} // namespace

WavTrackWriter::WavTrackWriter(const QString& path)
    : file_(QFile::encodeName(path).toStdString()) {}

WavTrackWriter::~WavTrackWriter() {
    if (sound_ != nullptr)
        sf_close(sound_);
}

bool WavTrackWriter::failed(const QString& reason) {
    error_ = reason;
    return false;
}

bool WavTrackWriter::open() {
    if (!file_.open())
        return failed(file_.error());
    SF_INFO info{};
    info.samplerate = clip::CdFormat.sampleRate;
    info.channels = clip::CdFormat.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    sound_ = sf_open_fd(file_.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (sound_ == nullptr)
        return failed(QString::fromLocal8Bit(sf_strerror(nullptr)));
    return true;
}

bool WavTrackWriter::write(const std::int16_t* interleaved, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(clip::CdFormat.channels);
    for (std::size_t done = 0; done < frames; done += PieceFrames) {
        const auto count = static_cast<sf_count_t>(std::min(PieceFrames, frames - done));
        if (sf_writef_short(sound_, interleaved + done * channels, count) != count)
            return failed(QString::fromLocal8Bit(sf_strerror(sound_)));
    }
    return true;
}

bool WavTrackWriter::writeSilence(std::int64_t frames) {
    if (silence_.empty())
        silence_.assign(PieceFrames * static_cast<std::size_t>(clip::CdFormat.channels), 0);
    for (std::int64_t done = 0; done < frames;) {
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(PieceFrames), frames - done));
        if (!write(silence_.data(), count))
            return false;
        done += static_cast<std::int64_t>(count);
    }
    return true;
}

bool WavTrackWriter::commit() {
    const int closed = sf_close(sound_);
    sound_ = nullptr;
    if (closed != 0)
        return failed(QString::fromLocal8Bit(sf_error_number(closed)));
    if (!file_.commit())
        return failed(file_.error());
    return true;
}

} // namespace operations
