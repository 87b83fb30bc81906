// The loudness figures as the user reads them, in Dutch with decimal commas and a true minus
// sign: "−23,1 LUFS, piek −1,2 dBTP".
#pragma once

#include "loudness/LoudnessFigures.h"

#include <QString>

namespace LoudnessText {

// "−23,1", one decimal.
QString number(double value);
// "−23,1 LUFS, piek −1,2 dBTP"; silence under the gate reads "stil (onder −70 LUFS)".
QString summary(const loudness::LoudnessFigures& figures);
// The summary with the loudness range: "−23,1 LUFS, bereik 6,2 LU, piek −1,2 dBTP".
QString full(const loudness::LoudnessFigures& figures);
// For what is not measured (yet).
QString notMeasured();

} // namespace LoudnessText
