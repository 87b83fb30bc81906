#include "support/BroadcastSynth.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace synth {

namespace {

constexpr std::size_t TableSize = 4096;

const std::array<float, TableSize>& sineTable() {
    static const std::array<float, TableSize> table = [] {
        std::array<float, TableSize> values{};
        for (std::size_t i = 0; i < TableSize; ++i)
            values[i] = static_cast<float>(
                std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / TableSize));
        return values;
    }();
    return table;
}

// sin(2 pi phase) for a phase in turns.
float sine(double phase) {
    const double turns = phase - std::floor(phase);
    return sineTable()[static_cast<std::size_t>(turns * TableSize) % TableSize];
}

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed * 0x9e3779b97f4a7c15ULL + 1) {}
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }
    int pick(int low, int high) { return static_cast<int>(uniform(low, high + 1 - 1e-9)); }
    float noise() { return static_cast<float>(uniform(-1.0, 1.0)); }

private:
    std::mt19937_64 engine_;
};

double formantGain(double frequency, const std::array<double, 3>& formants) {
    double gain = 0;
    for (std::size_t i = 0; i < formants.size(); ++i) {
        const double width = 80.0 + 60.0 * static_cast<double>(i);
        const double distance = (frequency - formants[i]) / width;
        gain += std::exp(-0.5 * distance * distance) / static_cast<double>(i + 1);
    }
    return gain;
}

void speechInto(std::vector<float>& out, std::size_t from, std::size_t to, Random& random,
                int rate) {
    std::size_t at = from;
    double pitch = random.uniform(95, 210);
    while (at < to) {
        // A word of one to four syllables, then a pause.
        const int syllables = random.pick(1, 4);
        for (int s = 0; s < syllables && at < to; ++s) {
            const auto length = static_cast<std::size_t>(random.uniform(0.12, 0.26) * rate);
            const std::array<double, 3> formants{
                random.uniform(300, 800), random.uniform(900, 2300), random.uniform(2400, 3000)};
            const bool voiced = random.uniform(0, 1) < 0.8;
            const double glide = random.uniform(-0.3, 0.2);
            const double start = pitch;
            std::array<double, 40> gains{};
            const int harmonics =
                std::min<int>(40, static_cast<int>(std::min(3600.0, rate * 0.45) / start));
            for (int h = 0; h < harmonics; ++h)
                gains[static_cast<std::size_t>(h)] = formantGain(start * (h + 1), formants);
            double phase = 0;
            float previous = 0;
            for (std::size_t i = 0; i < length && at < to; ++i, ++at) {
                const double t = static_cast<double>(i) / static_cast<double>(length);
                const double envelope = std::sin(std::numbers::pi * t);
                float value = 0;
                if (voiced) {
                    const double f0 = start * (1.0 + glide * t);
                    phase += f0 / rate;
                    for (int h = 0; h < harmonics; ++h)
                        value += static_cast<float>(gains[static_cast<std::size_t>(h)]) *
                                 sine(phase * (h + 1));
                    value *= 0.12f;
                } else {
                    const float hiss = random.noise();
                    value = 0.25f * (hiss - previous);
                    previous = hiss;
                }
                out[at] += static_cast<float>(envelope) * value;
            }
            pitch = std::clamp(pitch * random.uniform(0.9, 1.08), 90.0, 230.0);
        }
        at += static_cast<std::size_t>(random.uniform(0.08, 0.45) * rate);
    }
}

void musicInto(std::vector<float>& out, std::size_t from, std::size_t to, Random& random, int rate,
               float level) {
    const double beat = random.uniform(0.35, 0.6);
    const auto beatFrames = static_cast<std::size_t>(beat * rate);
    const double root = random.uniform(110, 220);
    static constexpr std::array<int, 7> scale{0, 2, 4, 5, 7, 9, 11};
    for (std::size_t at = from; at < to; at += beatFrames) {
        // A kick on every beat, a chord on every second one.
        const auto kick = std::min(to - at, beatFrames / 3);
        double kickPhase = 0;
        for (std::size_t i = 0; i < kick; ++i) {
            const double t = static_cast<double>(i) / rate;
            kickPhase += (50.0 + 90.0 * std::exp(-t * 30.0)) / rate;
            out[at + i] += level * 0.5f * static_cast<float>(std::exp(-t * 12.0)) * sine(kickPhase);
        }
        const auto hat = std::min(to - at, beatFrames / 8);
        const std::size_t hatStart = at + beatFrames / 2;
        for (std::size_t i = 0; i < hat && hatStart + i < to; ++i)
            out[hatStart + i] +=
                level * 0.12f * random.noise() *
                static_cast<float>(std::exp(-static_cast<double>(i) / rate * 60.0));
        if (((at - from) / beatFrames) % 2 != 0)
            continue;
        const int notes = random.pick(2, 4);
        const auto length = std::min(to - at, 2 * beatFrames);
        for (int n = 0; n < notes; ++n) {
            const int step =
                scale[static_cast<std::size_t>(random.pick(0, 6))] + 12 * random.pick(0, 2);
            const double frequency = root * std::pow(2.0, step / 12.0);
            const int harmonics = random.pick(4, 9);
            double phase = 0;
            for (std::size_t i = 0; i < length; ++i) {
                const double t = static_cast<double>(i) / rate;
                phase += frequency / rate;
                float value = 0;
                for (int h = 1; h <= harmonics && frequency * h < rate * 0.45; ++h)
                    value += sine(phase * h) / static_cast<float>(h);
                out[at + i] += level * 0.09f * static_cast<float>(std::exp(-t * 2.5)) * value;
            }
        }
    }
}

} // namespace

std::vector<float> speechLike(std::uint64_t seed, double seconds, int rate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    Random random(seed);
    speechInto(out, 0, out.size(), random, rate);
    return out;
}

std::vector<float> musicLike(std::uint64_t seed, double seconds, int rate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    Random random(seed);
    musicInto(out, 0, out.size(), random, rate, 1.0f);
    return out;
}

std::vector<float> programme(std::uint64_t seed, double seconds, int rate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    Random random(seed);
    bool speech = random.uniform(0, 1) < 0.5;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end =
            std::min(out.size(), at + static_cast<std::size_t>(random.uniform(4, 30) * rate));
        if (speech)
            speechInto(out, at, end, random, rate);
        else
            musicInto(out, at, end, random, rate, 1.0f);
        speech = !speech;
        at = end;
    }
    return out;
}

std::vector<float> spot(std::uint64_t seed, double seconds, int rate) {
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    Random random(seed + 0x51);
    musicInto(out, 0, out.size(), random, rate, seed % 2 != 0 ? 1.0f : 0.5f);
    if (seed % 2 == 0)
        speechInto(out, 0, out.size(), random, rate);
    return out;
}

void insert(std::vector<float>& programme, const std::vector<float>& clip, std::size_t at) {
    for (std::size_t i = 0; i < clip.size() && at + i < programme.size(); ++i)
        programme[at + i] = clip[i];
}

std::vector<std::int16_t> pcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

bool writeWav(const QString& path, const std::vector<float>& samples, int rate) {
    const std::vector<std::int16_t> data = pcm16(samples);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto dataBytes = static_cast<std::uint32_t>(data.size() * 2);
    QByteArray header;
    const auto put32 = [&](std::uint32_t v) {
        for (int s = 0; s < 32; s += 8)
            header.append(static_cast<char>((v >> s) & 0xff));
    };
    const auto put16 = [&](std::uint16_t v) {
        header.append(static_cast<char>(v & 0xff));
        header.append(static_cast<char>(v >> 8));
    };
    header.append("RIFF");
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    header.append("data");
    put32(dataBytes);
    // The samples are little-endian on every machine the program is built for.
    return file.write(header) == header.size() &&
           file.write(reinterpret_cast<const char*>(data.data()), dataBytes) == dataBytes;
}

} // namespace synth
