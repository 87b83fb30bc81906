// The loudness strip's target and true-peak limit, from the texts of the settings file. A
// value that is not a number (a decimal comma or point), or lies out of range, keeps its
// default and is named with the reason, as the other archive settings are.
#pragma once

#include <QStringList>

struct ZendarcSettings;

struct LoudnessLimits {
    double targetLufs = -23.0;
    double truePeakLimitDbtp = -1.0;
};

namespace LoudnessSettings {

struct Reading {
    LoudnessLimits limits;
    QStringList ignored;
};

// LoudnessTarget: -70 to 0 LUFS; TruePeakLimit: -20 to +3 dBTP.
Reading read(const ZendarcSettings& settings);

} // namespace LoudnessSettings
