#include "cdwriter/rules/ElapsedTime.h"

#include "units/DurationText.h"

namespace ElapsedTime {

QString text(qint64 milliseconds) {
    return units::elapsedText(units::durationOfMilliseconds(milliseconds));
}

} // namespace ElapsedTime
