// The FFmpeg state of one file open for decoding, and how it is opened: only the allowed
// demuxers, protocols and decoders, the best audio stream, a decoder that gives the samples
// of a straight decode after a seek, and a stream format the program can handle. Private to
// the decoder's own files.
#pragma once

#include "audio/decode/AudioDecoder.h"
#include "audio/decode/OpenFailure.h"
#include "audio/decode/SeekIndexStore.h"
#include "audio/decode/WavLayout.h"
#include "audio/decode/WavView.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <optional>

namespace audio {

inline constexpr std::int64_t NoTimestamp = AV_NOPTS_VALUE;

struct AudioDecoder::Context {
    std::filesystem::path file;
    const std::atomic<bool>* cancel = nullptr;
    // A WAV file is read through a view of its header and samples only, with the size of
    // the samples written in as found (see WavView).
    std::optional<WavLayout> wav;
    std::unique_ptr<WavView> wavView;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    std::int64_t startTime = 0;
    bool demuxerDone = false;
    // Set for a file whose seek index is shared with the other decoders (see SeekIndexStore).
    std::optional<SeekIndexStore::FileIdentity> sharedIndex;

    ~Context();
};

// Opens demuxer and decoder for c.file (through a WavView when c.wav is set); fills the
// context, or fails with a Dutch sentence for the user and FFmpeg's reason in the detail.
zendarc::Result<void> openContext(AudioDecoder::Context& c);

} // namespace audio
