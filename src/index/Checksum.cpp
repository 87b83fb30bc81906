/*
 * Folds bytes into a seed, so a sum can continue from an earlier one.
 */
#include "index/Checksum.h"

std::uint64_t checksumOf(const QByteArray& bytes, std::uint64_t seed) {
    std::uint64_t sum = seed;
    for (const char byte : bytes) {
        // Without the cast a negative char would sign-extend and flip the upper bits.
        sum ^= static_cast<std::uint8_t>(byte);
        sum *= 0x100000001b3ULL;
    }
    return sum;
}
