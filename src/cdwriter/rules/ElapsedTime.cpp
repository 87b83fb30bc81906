#include "cdwriter/rules/ElapsedTime.h"

#include <algorithm>

namespace ElapsedTime {

QString text(qint64 milliseconds) {
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const auto field = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    return field(seconds / 3600 % 24) + QLatin1Char(':') + field(seconds / 60 % 60) +
           QLatin1Char(':') + field(seconds % 60);
}

} // namespace ElapsedTime
