#include "loudness/LoudnessSum.h"

#include <algorithm>
#include <cmath>

namespace loudness {

namespace {

double energyOf(double lufs) {
    return std::pow(10.0, (lufs + 0.691) / 10.0);
}

double lufsOf(double energy) {
    return -0.691 + 10.0 * std::log10(energy);
}

// BS.1770: the mean of the blocks above the absolute gate sets a relative gate 10 LU below
// it; the loudness is the mean of the blocks above both.
double integratedOf(const std::vector<GateBin>& bins) {
    double energy = 0.0;
    double count = 0.0;
    for (const GateBin& bin : bins) {
        energy += bin.energy;
        count += bin.count;
    }
    if (count == 0.0)
        return -INFINITY;
    const double relativeGate = lufsOf(energy / count) - 10.0;
    energy = 0.0;
    count = 0.0;
    for (const GateBin& bin : bins)
        if (lufsOf(bin.energy / bin.count) >= relativeGate) {
            energy += bin.energy;
            count += bin.count;
        }
    return count > 0.0 ? lufsOf(energy / count) : -INFINITY;
}

// EBU Tech 3342: the short-term values above -70 LUFS and above 20 LU under their mean; the
// range between their 10th and 95th percentiles, taken as libebur128 takes them.
double rangeOf(std::vector<double> energies) {
    if (energies.empty())
        return 0.0;
    double sum = 0.0;
    for (const double energy : energies)
        sum += energy;
    const double relativeGate = sum / static_cast<double>(energies.size()) * std::pow(10.0, -2.0);
    std::sort(energies.begin(), energies.end());
    const auto first = std::lower_bound(energies.begin(), energies.end(), relativeGate);
    const auto size = static_cast<std::size_t>(energies.end() - first);
    if (size == 0)
        return 0.0;
    const double low =
        *(first + static_cast<std::ptrdiff_t>(static_cast<double>(size - 1) * 0.1 + 0.5));
    const double high =
        *(first + static_cast<std::ptrdiff_t>(static_cast<double>(size - 1) * 0.95 + 0.5));
    return lufsOf(high) - lufsOf(low);
}

} // namespace

LoudnessFigures combinedFigures(const std::vector<const RecordingLoudness*>& recordings) {
    if (recordings.size() == 1)
        return recordings.front()->figures;
    std::vector<GateBin> bins(RecordingLoudness::GateBins);
    std::vector<double> shortTerm;
    LoudnessFigures figures;
    for (const RecordingLoudness* recording : recordings) {
        for (const GateBin& bin : recording->gateBins) {
            bins[bin.bin].count += bin.count;
            bins[bin.bin].energy += bin.energy;
        }
        for (const float value : recording->shortTermLufs)
            if (value >= RecordingLoudness::AbsoluteGateLufs)
                shortTerm.push_back(energyOf(value));
        figures.truePeakDbtp = std::max(figures.truePeakDbtp, recording->figures.truePeakDbtp);
    }
    std::erase_if(bins, [](const GateBin& bin) { return bin.count == 0; });
    figures.integratedLufs = integratedOf(bins);
    figures.rangeLu = rangeOf(std::move(shortTerm));
    return figures;
}

} // namespace loudness
