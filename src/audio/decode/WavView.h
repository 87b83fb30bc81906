// FFmpeg's WAV demuxer looks for further chunks after the samples, eight bytes at a time
// through anything that is not a chunk (0.2 s per MiB of trailing silence), and stops at
// the size in the header even where that size wrapped past 4 GiB. So the decoder reads a
// WAV through this view: the file up to the end of the samples the layout reader found,
// with their size written into the header's size field.
#pragma once

#include "audio/decode/WavLayout.h"
#include "result/Result.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct AVIOContext;

namespace audio {

class WavView {
public:
    // Opens the file for reading through the view, or fails with the decoder's sentence for
    // a file that cannot be opened. Reading fails as soon as cancel, when given, becomes true.
    static zendarc::Result<std::unique_ptr<WavView>> open(const std::filesystem::path& file,
                                                          const WavLayout& layout,
                                                          const std::atomic<bool>* cancel);
    ~WavView();
    WavView(const WavView&) = delete;
    WavView& operator=(const WavView&) = delete;

    // The reader for AVFormatContext::pb (with AVFMT_FLAG_CUSTOM_IO); the view owns it.
    AVIOContext* io() const { return io_; }

private:
    WavView(const WavLayout& layout, const std::atomic<bool>* cancel)
        : layout_(layout), cancel_(cancel) {}

    std::int64_t end() const { return layout_.dataOffset + layout_.dataBytes; }
    void patch(std::int64_t at, std::uint8_t* bytes, std::int64_t count) const;
    static int read(void* opaque, std::uint8_t* into, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    WavLayout layout_;
    const std::atomic<bool>* cancel_;
    int descriptor_ = -1;
    AVIOContext* io_ = nullptr;
    std::int64_t position_ = 0;
};

} // namespace audio
