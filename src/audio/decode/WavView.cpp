#include "audio/decode/WavView.h"

#include "audio/decode/OpenFailure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace audio {

namespace {

constexpr std::size_t BufferBytes = 64 * 1024;

} // namespace

zendarc::Result<std::unique_ptr<WavView>> WavView::open(const std::filesystem::path& file,
                                                        const WavLayout& layout,
                                                        const std::atomic<bool>* cancel) {
    std::unique_ptr<WavView> view(new WavView(layout, cancel));
    view->descriptor_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (view->descriptor_ < 0)
        return openFailure(file, "er is geen toestemming om het te lezen", systemErrorText(errno));
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
    view->io_ = buffer ? avio_alloc_context(buffer, static_cast<int>(BufferBytes), 0, view.get(),
                                            WavView::read, nullptr, WavView::seek)
                       : nullptr;
    if (view->io_ == nullptr) {
        av_free(buffer);
        return openFailure(file, "er is onvoldoende geheugen", ffmpegErrorText(AVERROR(ENOMEM)));
    }
    return view;
}

WavView::~WavView() {
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// The size field as FFmpeg should read it; all ones in a 32-bit field means "up to the
// end", which is where the view ends.
void WavView::patch(std::int64_t at, std::uint8_t* bytes, std::int64_t count) const {
    const int width = layout_.sizeIs64Bit ? 8 : 4;
    const auto size = static_cast<std::uint64_t>(layout_.dataBytes);
    const std::uint64_t value =
        layout_.sizeIs64Bit ? size : std::min<std::uint64_t>(size, 0xFFFFFFFFu);
    for (int i = 0; i < width; ++i) {
        const std::int64_t offset = layout_.sizeFieldOffset + i - at;
        if (offset < 0 || offset >= count)
            continue;
        const int shift = layout_.bigEndian ? 8 * (width - 1 - i) : 8 * i;
        bytes[offset] = static_cast<std::uint8_t>(value >> shift);
    }
}

int WavView::read(void* opaque, std::uint8_t* into, int size) {
    auto& view = *static_cast<WavView*>(opaque);
    if (view.cancel_ != nullptr && view.cancel_->load(std::memory_order_relaxed))
        return AVERROR_EXIT;
    const std::int64_t left = view.end() - view.position_;
    if (left <= 0)
        return AVERROR_EOF;
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(size, left));
    ssize_t got;
    do {
        got = ::pread(view.descriptor_, into, wanted, static_cast<off_t>(view.position_));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return AVERROR(errno);
    if (got == 0)
        return AVERROR_EOF;
    view.patch(view.position_, into, got);
    view.position_ += got;
    return static_cast<int>(got);
}

std::int64_t WavView::seek(void* opaque, std::int64_t offset, int whence) {
    auto& view = *static_cast<WavView*>(opaque);
    if (whence & AVSEEK_SIZE)
        return view.end();
    std::int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        target += view.position_;
        break;
    case SEEK_END:
        target += view.end();
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    view.position_ = target;
    return target;
}

} // namespace audio
