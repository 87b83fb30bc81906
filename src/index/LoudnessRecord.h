// A recording's loudness in the one byte form the index keeps it in.
#pragma once

#include "loudness/RecordingLoudness.h"

#include <QByteArray>
#include <optional>

namespace LoudnessRecord {

QByteArray bytesOf(const loudness::RecordingLoudness& loudness);
// Nothing when the bytes are not a whole record of this kind.
std::optional<loudness::RecordingLoudness> fromBytes(const QByteArray& bytes);

} // namespace LoudnessRecord
