// Decodes any audio file the program accepts into CD audio: 44.1 kHz, 16-bit signed,
// stereo, interleaved, little-endian. Used by the CD writer to size and feed its tracks.
// Plain C++ on FFmpeg; safe to call from any thread, one call per file at a time.
#pragma once

#include "audio/decode/PartDecoder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class CdAudioSource {
public:
    struct Result {
        bool ok = false;
        std::string error;       // why it failed, in Dutch, for the user
        std::int64_t frames = 0; // stereo frames at 44.1 kHz delivered (or counted)
    };
    // Receives consecutive chunks; returns false to stop decoding (Result is then not ok).
    using Sink = std::function<bool(const std::int16_t* interleaved, std::size_t frames)>;

    // Counts the frames the file decodes to, without keeping them.
    static Result countFrames(const std::filesystem::path& file,
                              const std::atomic<bool>* cancel = nullptr);
    // Decodes the whole file to the sink. A file that is damaged part way delivers what
    // decodes and reports ok = false with the reason.
    static Result decode(const std::filesystem::path& file, const Sink& sink,
                         const std::atomic<bool>* cancel = nullptr);
    // Decodes the whole file into sink in up to parts parts side by side, none shorter than
    // minimumPartFrames, their frames counted from the file's start. Only a file at 44.1 kHz
    // is split: without resampling the parts join to exactly what one decode gives. The
    // file's claimed length plans the parts; its end is where decoding finds it.
    static Result decode(const std::filesystem::path& file, audio::PartSink& sink, unsigned parts,
                         std::int64_t minimumPartFrames, const std::atomic<bool>* cancel = nullptr);
};
