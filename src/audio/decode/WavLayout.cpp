/*
 * Finds the samples of a WAV file and their format by walking its chunks, without decoding
 * anything. readWavLayout collects the 64-bit size and the format as it meets them and stops at
 * the data chunk, where it works out how many bytes are really there. The format chunk must
 * therefore come before the data. readPcm16WavLayout runs the same walk and accepts only
 * little-endian 16-bit PCM.
 */
#include "audio/decode/WavLayout.h"

#include "audio/decode/FfmpegSetup.h"

#include <array>
#include <cstring>
#include <fstream>

namespace audio {

namespace {

// Builds numbers byte by byte, so neither the machine's byte order nor the alignment of the
// pointer matters.
struct Reader {
    bool bigEndian = false;

    std::uint32_t u32(const unsigned char* p) const {
        return bigEndian ? std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 |
                               std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24
                         : std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                               std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    std::uint16_t u16(const unsigned char* p) const {
        return bigEndian ? static_cast<std::uint16_t>(p[1] | p[0] << 8)
                         : static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::uint64_t u64(const unsigned char* p) const {
        return bigEndian ? std::uint64_t(u32(p)) << 32 | std::uint64_t(u32(p + 4))
                         : std::uint64_t(u32(p)) | std::uint64_t(u32(p + 4)) << 32;
    }
};

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatAlaw = 6;
constexpr std::uint16_t FormatMulaw = 7;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
// The step at which a 32-bit size wraps round.
constexpr std::uint64_t Riff32 = std::uint64_t{1} << 32;
// A file with more chunks than this before its data is not one a recorder wrote.
constexpr int MaxChunks = 256;

// For these tags one block of the format chunk is one frame, so bytes divide directly into frames.
// Other formats keep frames at -1.
bool framesAreBlocks(int tag) {
    return tag == FormatPcm || tag == FormatFloat || tag == FormatAlaw || tag == FormatMulaw;
}

// Compares exactly four bytes without a terminator, so the trailing space in "fmt " counts.
bool is(const unsigned char* bytes, const char* tag) {
    return std::memcmp(bytes, tag, 4) == 0;
}

} // namespace

WavReading readWavLayout(const std::filesystem::path& file) {
    WavReading reading;
    std::error_code error;
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file, error));
    // Twelve bytes hold the RIFF tag, the size and the WAVE tag; a shorter file stays NotWav.
    if (error || fileSize < 12)
        return reading;
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()))
        return reading;
    const bool sixtyFour = is(riff.data(), "RF64") || is(riff.data(), "BW64");
    const Reader read{is(riff.data(), "RIFX")};
    if (!(sixtyFour || read.bigEndian || is(riff.data(), "RIFF")) || !is(riff.data() + 8, "WAVE"))
        return reading;
    // The file is known to be a WAVE from here on, so every early return below reports Damaged
    // until the data chunk has been understood.
    reading.header = WavHeader::Damaged;

    WavLayout& layout = reading.layout;
    layout.bigEndian = read.bigEndian;
    bool haveFormat = false;
    std::uint64_t ds64DataSize = 0;
    std::int64_t ds64SizeOffset = -1;
    std::int64_t position = 12;
    for (int chunk = 0; chunk < MaxChunks && position + 8 <= fileSize; ++chunk) {
        std::array<unsigned char, 8> header{};
        // Seeks to an absolute position, so it does not matter how much of the previous chunk was
        // read.
        in.seekg(position);
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
            return reading;
        const std::uint64_t size = read.u32(header.data() + 4);
        const std::int64_t body = position + 8;
        if (is(header.data(), "ds64") && sixtyFour && size >= 16) {
            std::array<unsigned char, 16> ds64{};
            if (!in.read(reinterpret_cast<char*>(ds64.data()), ds64.size()))
                return reading;
            // The first eight bytes are the size of the whole file's RIFF chunk; the size of the
            // samples follows them.
            ds64DataSize = read.u64(ds64.data() + 8);
            ds64SizeOffset = body + 8;
        } else if (is(header.data(), "fmt ") && size >= 16) {
            std::array<unsigned char, 40> format{};
            // Reads no more than the 40 bytes of an extensible chunk; after a shorter one the rest
            // of the array stays zero.
            const auto length =
                static_cast<std::streamsize>(std::min<std::uint64_t>(size, format.size()));
            if (!in.read(reinterpret_cast<char*>(format.data()), length))
                return reading;
            int tag = read.u16(format.data());
            if (tag == FormatExtensible && size >= 40)
                tag = read.u16(format.data() + 24); // first two bytes of the sub-format GUID
            layout.formatTag = tag;
            layout.channels = read.u16(format.data() + 2);
            layout.sampleRate = static_cast<int>(read.u32(format.data() + 4));
            layout.blockAlign = read.u16(format.data() + 12);
            layout.bitsPerSample = read.u16(format.data() + 14);
            if (layout.channels < 1 || layout.channels > MaxChannels ||
                layout.sampleRate < MinSampleRate || layout.sampleRate > MaxSampleRate ||
                layout.blockAlign < 1)
                return reading;
            haveFormat = true;
        } else if (is(header.data(), "data")) {
            // Without the format the block size is unknown, and the bytes cannot be cut into whole
            // blocks.
            if (!haveFormat)
                return reading;
            layout.dataOffset = body;
            // Not negative, because the loop condition guarantees that the chunk header lies
            // inside the file.
            const auto present = static_cast<std::uint64_t>(fileSize - body);
            std::uint64_t stated = size;
            layout.sizeFieldOffset = position + 4;
            // FFmpeg takes the size of an RF64/BW64 file's samples from its ds64 chunk.
            if (sixtyFour && ds64SizeOffset >= 0) {
                // All ones in the 32-bit field mean that the real size is in the ds64 chunk.
                if (size == 0xFFFFFFFFu)
                    stated = ds64DataSize;
                layout.sizeFieldOffset = ds64SizeOffset;
                layout.sizeIs64Bit = true;
            }
            // Zero and all ones, in 32 or 64 bits, count as no size; the samples are then taken to
            // run to the end of the file.
            const bool noSize = stated == 0 || stated == 0xFFFFFFFFu || stated == ~std::uint64_t{0};
            // A file cut short states more than it holds, so the smaller value counts.
            std::uint64_t bytes = std::min(stated, present);
            if (noSize) {
                bytes = present;
                layout.lengthFromFileSize = true;
            } else if (stated < present && present - stated >= Riff32 &&
                       !(sixtyFour && ds64SizeOffset >= 0 && size == 0xFFFFFFFFu)) {
                // A 32-bit size holds what lies past 4 GiB modulo 4 GiB: the real size is
                // the largest one of that remainder that the file holds.
                bytes = stated + (present - stated) / Riff32 * Riff32;
                // With 1,000,000,000 stated and 5,300,000,000 present, one wrap of 4,294,967,296
                // fits, which gives 5,294,967,296 bytes.
                layout.lengthFromFileSize = true;
            }
            const auto block = static_cast<std::uint64_t>(layout.blockAlign);
            // Drops an incomplete last block: 1003 bytes in blocks of 4 become 1000.
            layout.dataBytes = static_cast<std::int64_t>(bytes / block * block);
            if (framesAreBlocks(layout.formatTag)) {
                layout.frames = static_cast<std::int64_t>(bytes / block);
                // Taken from the stated size, not from the bytes found, so in a truncated file it
                // is larger than frames.
                if (!layout.lengthFromFileSize)
                    layout.claimedFrames = static_cast<std::int64_t>(stated / block);
            }
            reading.header = WavHeader::Readable;
            return reading;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 5 moves on by
        // 6.
        position = body + static_cast<std::int64_t>(size + (size & 1));
    }
    // The walk ended without a data chunk, so the header is still Damaged.
    return reading;
}

std::optional<WavLayout> readPcm16WavLayout(const std::filesystem::path& file) {
    const WavReading reading = readWavLayout(file);
    const WavLayout& layout = reading.layout;
    // An extensible file passes too, as formatTag already holds its sub-format. The block check
    // makes sure samples are packed without padding: stereo must have blocks of 4 bytes.
    if (reading.header != WavHeader::Readable || layout.bigEndian ||
        layout.formatTag != FormatPcm || layout.bitsPerSample != 16 ||
        layout.blockAlign != 2 * layout.channels)
        return std::nullopt;
    return layout;
}

} // namespace audio
