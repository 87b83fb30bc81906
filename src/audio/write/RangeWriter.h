// Writes a range of frames of a source (one file, or a span of files and gaps) as 16-bit PCM
// WAV, sample for sample as FFmpeg decodes it, into a file staged beside its target: the one
// engine under the selection save, the clip export and the export of a recording's range.
// Parts of the range are decoded side by side and written in order, with a bounded number in
// memory; each must deliver exactly its frames at their own positions, or nothing is kept and
// the failure names the stretch that could not be read (a source damaged, shortened or
// deleted meanwhile). The caller commits the staged file, so a clip and the files that
// describe it can go into place together.
#pragma once

#include "audio/decode/SampleSource.h"
#include "audio/write/PcmFileWriter.h"
#include "files/ReplacingFile.h"
#include "result/Result.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace audio {

struct RangeOptions {
    unsigned threads = 0;         // decoders side by side; 0 means one per core
    std::int64_t pieceFrames = 0; // frames a part; 0 means about 4 MiB of samples
    const std::atomic<bool>* cancel = nullptr;
    // After each part written: frames so far and the range's frames.
    std::function<void(std::int64_t written, std::int64_t total)> progress;
    // How a frame of the range, at the source's rate, is named in a message (a clock time).
    std::function<std::string(std::int64_t frame, int sampleRate)> placeOf;
    // The sentence a message about unread audio begins with.
    std::string notWritten = "Het geselecteerde gedeelte is niet bewaard";
};

struct WrittenRange {
    std::int64_t frames = 0;
    int sampleRate = 0;
    int channels = 0;
};

// Frames [start, end) of the sources that open gives, into staged (opened here when it is not
// yet open). Fails with kind Cancelled, SourceFailed or WriteFailed.
zendarc::Result<WrittenRange> writeRange(const SourceOpener& open, std::int64_t start,
                                         std::int64_t end, ReplacingFile& staged,
                                         PcmFileWriter& writer, const RangeOptions& options);

} // namespace audio
