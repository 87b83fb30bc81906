// Decodes any audio file the program accepts into CD audio: 44.1 kHz, 16-bit signed,
// stereo, interleaved, little-endian. Used by the CD writer to size and feed its tracks.
// Plain C++ on FFmpeg; safe to call from any thread, one call per file at a time.
#pragma once

#include "audio/decode/PartDecoder.h"
#include "result/Result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class CdAudioSource {
public:
    // The stereo frames at 44.1 kHz delivered (or counted), or why the file cannot be used:
    // a Dutch sentence for the user with the file's path as the detail.
    using Result = zendarc::Result<std::int64_t>;
    // Receives consecutive chunks; returns false to stop decoding (Result is then not ok).
    using Sink = std::function<bool(const std::int16_t* interleaved, std::size_t frames)>;

    // Counts the frames the file decodes to, without keeping them; a WAV at 44.1 kHz by the
    // blocks it holds, without decoding them.
    static Result countFrames(const std::filesystem::path& file,
                              const std::atomic<bool>* cancel = nullptr);
    // Decodes the whole file to the sink. A file that is damaged part way delivers what
    // decodes and fails with the reason.
    static Result decode(const std::filesystem::path& file, const Sink& sink,
                         const std::atomic<bool>* cancel = nullptr);
    // Decodes the whole file into sink in up to parts parts side by side, none shorter than
    // minimumPartFrames, their frames counted from the file's start. Only a file at 44.1 kHz
    // is split: without resampling the parts join to exactly what one decode gives. The
    // file's claimed length plans the parts; its end is where decoding finds it.
    static Result decode(const std::filesystem::path& file, audio::PartSink& sink, unsigned parts,
                         std::int64_t minimumPartFrames, const std::atomic<bool>* cancel = nullptr);
};
