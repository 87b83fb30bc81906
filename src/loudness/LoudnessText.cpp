#include "loudness/LoudnessText.h"

namespace LoudnessText {

namespace {

QString peakPart(const loudness::LoudnessFigures& figures) {
    return figures.hasPeak()
               ? QStringLiteral(", piek ") + number(figures.truePeakDbtp) + QStringLiteral(" dBTP")
               : QString();
}

QString loudnessPart(const loudness::LoudnessFigures& figures) {
    return figures.hasLoudness()
               ? number(figures.integratedLufs) + QStringLiteral(" LUFS")
               : QStringLiteral("stil (onder ") + number(-70.0) + QStringLiteral(" LUFS)");
}

} // namespace

QString number(double value) {
    QString text = QString::number(value, 'f', 1);
    if (text == QStringLiteral("-0.0"))
        text = QStringLiteral("0.0");
    text.replace(u'.', u',');
    text.replace(u'-', QChar(0x2212));
    return text;
}

QString summary(const loudness::LoudnessFigures& figures) {
    return loudnessPart(figures) + peakPart(figures);
}

QString full(const loudness::LoudnessFigures& figures) {
    QString text = loudnessPart(figures);
    if (figures.hasLoudness())
        text += QStringLiteral(", bereik ") + number(figures.rangeLu) + QStringLiteral(" LU");
    return text + peakPart(figures);
}

QString notMeasured() {
    return QStringLiteral("nog niet gemeten");
}

} // namespace LoudnessText
