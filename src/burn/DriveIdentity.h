// What a CD recorder reports of itself, the same for a libburn drive and a virtual one.
#pragma once

#include <QString>
#include <cstdint>

struct DriveIdentity {
    QString vendor;
    QString product;
    QString revision;
    std::int32_t bufferSize = 0; // bytes
    bool burnProof = false;
    bool sessionAtOnce = false;
};
