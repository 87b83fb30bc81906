// Broadcast-like sound made from a seed, the same samples from the same seed: speech-like
// passages (voiced syllables with moving pitch and formants, hiss, pauses between words)
// and music-like ones (chords of harmonic notes over a beat), for the search by sound's
// tests and benchmark. Mono, as floats in [-1, 1].
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace synth {

std::vector<float> speechLike(std::uint64_t seed, double seconds, int rate);
std::vector<float> musicLike(std::uint64_t seed, double seconds, int rate);
// Speech and music in turns of 4 to 30 seconds.
std::vector<float> programme(std::uint64_t seed, double seconds, int rate);
// A spot or a jingle: music under speech, or music alone when the seed is odd.
std::vector<float> spot(std::uint64_t seed, double seconds, int rate);

// Lays clip over programme from frame at, replacing what was there.
void insert(std::vector<float>& programme, const std::vector<float>& clip, std::size_t at);

std::vector<std::int16_t> pcm16(const std::vector<float>& samples);
// A 16-bit mono PCM WAV.
bool writeWav(const QString& path, const std::vector<float>& samples, int rate);

} // namespace synth
