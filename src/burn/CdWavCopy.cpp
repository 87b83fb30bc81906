#include "burn/CdWavCopy.h"

#include "audio/decode/WavLayout.h"
#include "units/CdUnits.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::int64_t StepBytes = 16 * 1024 * 1024;
constexpr std::int64_t FrameBytes = 4;

} // namespace

std::optional<CdWavData> cdWavData(const std::filesystem::path& file) {
    const std::optional<audio::WavLayout> layout = audio::readPcm16WavLayout(file);
    if (!layout || layout->sampleRate != units::cd::SampleRate ||
        layout->channels != units::cd::Channels || layout->lengthFromFileSize ||
        layout->claimedFrames != layout->frames || layout->frames <= 0)
        return std::nullopt;
    return CdWavData{layout->dataOffset, layout->frames};
}

CopyOutcome copyCdWavData(const std::filesystem::path& from, const CdWavData& data, int to,
                          const std::atomic<bool>* cancel,
                          const std::function<void(std::int64_t)>& progress, int* error) {
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return CopyOutcome::Unsupported;
    off_t in = static_cast<off_t>(data.offset);
    off_t out = 0;
    const std::int64_t total = data.frames * FrameBytes;
    CopyOutcome outcome = CopyOutcome::Copied;
    while (out < total) {
        if (cancel != nullptr && cancel->load()) {
            outcome = CopyOutcome::Cancelled;
            break;
        }
        const auto step = static_cast<std::size_t>(std::min<std::int64_t>(StepBytes, total - out));
        const off_t before = out;
        const ssize_t copied = ::copy_file_range(source, &in, to, &out, step, 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && out == 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            outcome = CopyOutcome::Unsupported;
            break;
        }
        if (copied <= 0) {
            // The source ending early counts as a failed read.
            *error = copied < 0 ? errno : EIO;
            outcome = CopyOutcome::Failed;
            break;
        }
        if (progress)
            progress((out - before) / FrameBytes);
    }
    ::close(source);
    return outcome;
}
