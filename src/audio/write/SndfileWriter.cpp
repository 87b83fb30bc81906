#include "audio/write/SndfileWriter.h"

#include "audio/decode/WavLayout.h"
#include "files/SystemReason.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

namespace audio {

namespace {

constexpr off_t WritebackBytes = 8 << 20;

} // namespace

bool SndfileWriter::failWithErrno() {
    const int errnum = errno;
    error_ = systemReason(errnum);
    systemError_ = std::strerror(errnum);
    return false;
}

bool SndfileWriter::failInLibrary(int code, int savedErrno) {
    systemError_ = sf_error_number(code);
    if (code == SF_ERR_SYSTEM && savedErrno != 0) {
        error_ = systemReason(savedErrno);
        systemError_ += std::string(" (") + std::strerror(savedErrno) + ")";
    } else {
        error_ = "de geluidsbibliotheek kon het WAV-bestand niet schrijven";
    }
    return false;
}

SndfileWriter::~SndfileWriter() {
    if (file_ != nullptr)
        sf_close(file_);
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool SndfileWriter::open(const std::filesystem::path& path, int sampleRate, int channels,
                         std::int64_t frames) {
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor_ < 0)
        return failWithErrno();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format =
        (pcm16NeedsRf64(frames, channels) ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    frameBytes_ = 2 * channels;
    errno = 0;
    file_ = sf_open_fd(descriptor_, SFM_WRITE, &info, SF_FALSE);
    if (file_ == nullptr)
        return failInLibrary(sf_error(nullptr), errno);
    return true;
}

bool SndfileWriter::write(const std::int16_t* interleaved, std::size_t frames) {
    const auto count = static_cast<sf_count_t>(frames);
    errno = 0;
    if (sf_writef_short(file_, interleaved, count) != count)
        return failInLibrary(sf_error(file_), errno);
#if defined(__linux__)
    // Start writing back while decoding goes on, so the final sync has little left.
    written_ += static_cast<off_t>(frames) * frameBytes_;
    if (written_ - writebackStart_ >= WritebackBytes) {
        sync_file_range(descriptor_, writebackStart_, written_ - writebackStart_,
                        SYNC_FILE_RANGE_WRITE);
        writebackStart_ = written_;
    }
#endif
    return true;
}

// The header is rewritten on close; the data must be on the disk before the rename makes it
// the target, and a disk that only reports a full state then is caught here.
bool SndfileWriter::close() {
    if (file_ == nullptr || descriptor_ < 0)
        return false;
    errno = 0;
    const int result = sf_close(file_);
    file_ = nullptr;
    bool ok = result == 0 || failInLibrary(result, errno);
    if (ok && ::fsync(descriptor_) != 0)
        ok = failWithErrno();
    if (::close(descriptor_) != 0 && ok)
        ok = failWithErrno();
    descriptor_ = -1;
    return ok;
}

std::unique_ptr<PcmFileWriter> makeSndfileWriter() {
    return std::make_unique<SndfileWriter>();
}

} // namespace audio
