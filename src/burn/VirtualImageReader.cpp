/*
 * Copies the requested stretch of the BIN, moved by the drive's read offset, into a zero-filled
 * buffer, and applies the configured read error and inverted byte.
 */
#include "burn/VirtualImageReader.h"

#include "burn/CdLayout.h"

#include <algorithm>
#include <cstring>

VirtualImageReader::VirtualImageReader(const QString& bin, const VirtualDrive& drive)
    : drive_(drive), file_(bin) {
    if (file_.open(QIODevice::ReadOnly))
        size_ = file_.size();
}

std::int64_t VirtualImageReader::endSector() const {
    return size_ / cdlayout::SectorBytes;
}

bool VirtualImageReader::read(std::int64_t sector, int count, QByteArray* data) {
    if (!file_.isOpen() ||
        (drive_.readErrorAtSector >= sector && drive_.readErrorAtSector < sector + count))
        return false;
    const std::int64_t bytes = std::int64_t{count} * cdlayout::SectorBytes;
    // A frame is 4 bytes. With an offset of 6 frames, sector 0 starts at file byte -24, so the
    // first 24 bytes of the result stay zero and file byte 0 lands at index 24.
    const std::int64_t from =
        sector * cdlayout::SectorBytes - std::int64_t{drive_.readOffsetFrames} * 4;
    data->fill('\0', bytes);
    const std::int64_t first = std::max<std::int64_t>(0, from);
    const std::int64_t last = std::min(size_, from + bytes);
    // A request wholly outside the file succeeds with silence.
    if (last <= first)
        return true;
    if (!file_.seek(first))
        return false;
    const QByteArray part = file_.read(last - first);
    if (part.size() != last - first)
        return false;
    std::memcpy(data->data() + (first - from), part.constData(),
                static_cast<std::size_t>(part.size()));
    if (drive_.misreadByte >= first && drive_.misreadByte < last)
        (*data)[static_cast<qsizetype>(drive_.misreadByte - from)] ^= '\xff';
    return true;
}
