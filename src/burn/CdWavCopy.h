// A WAV that holds CD audio as it is (44.1 kHz, 16-bit, stereo, little-endian PCM, every
// frame its header claims present) carries a cache file's bytes already, in its data chunk:
// decoding it would only copy them through the decoder. Copied by the kernel instead, they
// never pass through the program's memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

struct CdWavData {
    std::int64_t offset = 0; // of the first sample in the file
    std::int64_t frames = 0;
};

// Where the samples of a WAV of CD audio lie; nothing for any other file.
std::optional<CdWavData> cdWavData(const std::filesystem::path& file);

enum class CopyOutcome {
    Copied,
    Unsupported, // the system cannot copy between these files: nothing was copied
    Failed,      // a read or write failed; error holds the errno
    Cancelled,
};

// Copies the samples of `data` from the WAV at `from` into the descriptor `to`, from its
// start, in steps; progress gets the frames of each step.
CopyOutcome copyCdWavData(const std::filesystem::path& from, const CdWavData& data, int to,
                          const std::atomic<bool>* cancel,
                          const std::function<void(std::int64_t)>& progress, int* error);
