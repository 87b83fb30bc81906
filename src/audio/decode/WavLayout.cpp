#include "WavLayout.h"

#include <array>
#include <cstring>
#include <fstream>

namespace audio {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint64_t le64(const unsigned char* p) {
    return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32;
}

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

} // namespace

std::optional<WavLayout> readPcm16WavLayout(const std::filesystem::path& file) {
    std::error_code error;
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file, error));
    if (error || fileSize < 12)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()))
        return std::nullopt;
    const bool rf64 = std::memcmp(riff.data(), "RF64", 4) == 0;
    if ((!rf64 && std::memcmp(riff.data(), "RIFF", 4) != 0) ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WavLayout layout;
    bool haveFormat = false;
    std::uint64_t rf64DataSize = 0;
    std::int64_t position = 12;
    int blockAlign = 0;
    // A file with more chunks than this before its data is not one a recorder wrote.
    for (int chunk = 0; chunk < 64 && position + 8 <= fileSize; ++chunk) {
        std::array<unsigned char, 8> header{};
        in.seekg(position);
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
            return std::nullopt;
        const std::uint64_t size = le32(header.data() + 4);
        const std::int64_t body = position + 8;
        if (std::memcmp(header.data(), "ds64", 4) == 0 && size >= 16) {
            std::array<unsigned char, 16> ds64{};
            if (!in.read(reinterpret_cast<char*>(ds64.data()), ds64.size()))
                return std::nullopt;
            rf64DataSize = le64(ds64.data() + 8);
        } else if (std::memcmp(header.data(), "fmt ", 4) == 0 && size >= 16) {
            std::array<unsigned char, 40> format{};
            const auto length =
                static_cast<std::streamsize>(std::min<std::uint64_t>(size, format.size()));
            if (!in.read(reinterpret_cast<char*>(format.data()), length))
                return std::nullopt;
            std::uint16_t tag = le16(format.data());
            if (tag == FormatExtensible && size >= 40)
                tag = le16(format.data() + 24); // first two bytes of the sub-format GUID
            layout.channels = le16(format.data() + 2);
            layout.sampleRate = static_cast<int>(le32(format.data() + 4));
            blockAlign = le16(format.data() + 12);
            const int bits = le16(format.data() + 14);
            if (tag != FormatPcm || bits != 16 || layout.channels < 1 || layout.channels > 64 ||
                layout.sampleRate < 1000 || layout.sampleRate > 768000 ||
                blockAlign != 2 * layout.channels)
                return std::nullopt;
            haveFormat = true;
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (!haveFormat)
                return std::nullopt;
            std::uint64_t dataSize = size;
            if (rf64 && size == 0xFFFFFFFFu)
                dataSize = rf64DataSize;
            // A recorder still writing, or one that never came back to fill in the size,
            // leaves 0 or the largest value: the samples run to the end of the file.
            const auto present = static_cast<std::uint64_t>(fileSize - body);
            if (dataSize == 0 || dataSize == 0xFFFFFFFFu || dataSize > present)
                dataSize = present;
            layout.dataOffset = body;
            layout.frames =
                static_cast<std::int64_t>(dataSize / static_cast<std::uint64_t>(blockAlign));
            return layout;
        }
        position = body + static_cast<std::int64_t>(size + (size & 1));
    }
    return std::nullopt;
}

} // namespace audio
