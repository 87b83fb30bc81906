// What broadcasting and recording do to a spot, for the search by sound's tests and
// benchmark: coded as MP3 at 64 kbit/s, played 6 dB quieter, squeezed by a compressor,
// laid over white noise at 20 dB below it, or cut to its middle 70 %. The coding and the
// compressor are ffmpeg's own.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace synth {

enum class Change { Unchanged, Mp3At64k, Quieter6dB, Compressed, Noise20dB, Middle70Percent };

inline constexpr Change AllChanges[] = {Change::Unchanged,  Change::Mp3At64k,
                                        Change::Quieter6dB, Change::Compressed,
                                        Change::Noise20dB,  Change::Middle70Percent};

const char* changeName(Change change);

struct Aired {
    std::vector<float> samples;
    // Where the spot's first sample would be, from the first sample aired: the cut spot
    // starts 15 % into it, so its start lies that much before.
    double startBefore = 0;
};

// Mono samples at rate; work is a folder for ffmpeg's files. Nothing when ffmpeg failed.
std::optional<Aired> changed(const std::vector<float>& spot, int rate, Change change,
                             const QString& work, std::uint64_t seed = 1);

} // namespace synth
