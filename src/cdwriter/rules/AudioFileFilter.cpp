#include "cdwriter/rules/AudioFileFilter.h"

namespace AudioFileFilter {

QString filterList() {
    return QStringLiteral("Wav files (*.wav)|*.wav|"
                          "MPEG files (*.mp3;*.mp2;*.mp1;*.mpeg)|*.mp3;*.mp2;*.mp1;*.mpeg|"
                          "Ogg Vorbis files (*.ogg)|*.ogg|"
                          "MPPlus files (*.mpc;*.mp+)|*.mpc;*.mp+|"
                          "WMA files (*.wma)|*.wma");
}

QStringList toNameFilters(const QString& list) {
    const QStringList parts = list.split(QLatin1Char('|'));
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        nameFilters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')'));
    }
    return nameFilters;
}

} // namespace AudioFileFilter
