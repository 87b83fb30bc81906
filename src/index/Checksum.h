// A 64-bit FNV-1a sum, to tell a cache record that was written whole from one that was
// damaged or written by something else.
#pragma once

#include <QByteArray>
#include <cstdint>

std::uint64_t checksumOf(const QByteArray& bytes, std::uint64_t seed = 0xcbf29ce484222325ULL);
