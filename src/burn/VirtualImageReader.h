// The read-back of a virtual drive's disc: its BIN as the drive reads it, for the check
// after writing.
#pragma once

#include "burn/AudioVerifier.h"
#include "burn/VirtualDrive.h"

#include <QFile>
#include <cstdint>

// The image as the drive reads it back: shifted by its read offset, with zeros where the
// shift reaches past the written sectors, and a failing sector when one is configured.
class VirtualImageReader : public audioverify::SectorReader {
public:
    VirtualImageReader(const QString& bin, const VirtualDrive& drive);
    std::int64_t endSector() const override;
    bool read(std::int64_t sector, int count, QByteArray* data) override;

private:
    const VirtualDrive& drive_;
    QFile file_;
    std::int64_t size_ = 0;
};
