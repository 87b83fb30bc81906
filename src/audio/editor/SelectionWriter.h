// Saves a range of a file (or of a span of files) as 16-bit PCM WAV under the target's name:
// the range writer's staged file, put in place only when it is complete, so a failure leaves
// no partial file and never replaces an existing one. The messages speak of the selected
// part, and place unread audio by its time from the start of the recording.
#pragma once

#include "audio/decode/SampleSource.h"
#include "audio/write/PcmFileWriter.h"
#include "audio/write/SndfileWriter.h"
#include "result/Result.h"

#include <cstdint>
#include <filesystem>

namespace audio {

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
