// Writes a range of a file (or of a span of files) as 16-bit PCM WAV, sample for sample as FFmpeg
// decodes it. The samples go to a temporary file with a short name in the target's folder in
// checked 64 KiB writes, and only a complete file is synced and renamed to the target: a failure
// leaves no partial file and never replaces an existing one. Parts of the range are
// decoded side by side and written in order, with a bounded number in memory; each must
// deliver exactly its frames at their own positions, or the save fails and names the
// stretch that could not be read (a source damaged, shortened or deleted meanwhile).
#pragma once

#include "audio/decode/SampleSource.h"
#include "result/Result.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace audio {

// Where the samples go; the libsndfile writer by default, a failing one in tests.
class PcmFileWriter {
public:
    virtual ~PcmFileWriter() = default;
    // frames is how many will be written, so the container can be chosen up front.
    virtual bool open(const std::filesystem::path& file, int sampleRate, int channels,
                      std::int64_t frames) = 0;
    virtual bool write(const std::int16_t* interleaved, std::size_t frames) = 0;
    // Flushes to disk and closes; false when any of it failed.
    virtual bool close() = 0;
    virtual std::string error() const = 0;
};

std::unique_ptr<PcmFileWriter> makeSndfileWriter();

// The frames written, or why nothing was saved.
using SaveOutcome = zendarc::Result<std::int64_t>;

// Frames [start, end) of source to target. threads 0 means one per core; pieceFrames 0
// decodes parts of about 4 MiB each.
SaveOutcome saveRange(const std::filesystem::path& source, std::int64_t start, std::int64_t end,
                      const std::filesystem::path& target, PcmFileWriter& writer,
                      unsigned threads = 0, std::int64_t pieceFrames = 0);
// Frames [start, end) of the sources that open gives (a span of files, say).
SaveOutcome saveRange(const SourceOpener& open, std::int64_t start, std::int64_t end,
                      const std::filesystem::path& target, PcmFileWriter& writer,
                      unsigned threads = 0, std::int64_t pieceFrames = 0);

} // namespace audio
