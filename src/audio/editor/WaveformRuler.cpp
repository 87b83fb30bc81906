#include "audio/editor/WaveformRuler.h"

#include "audio/editor/WaveformView.h"
#include "units/DurationText.h"
#include "units/Frames.h"

#include <algorithm>
#include <vector>

namespace audio {

units::Duration WaveformRuler::durationOf(qint64 frames) const {
    return sampleRate_ > 0 ? units::durationOfFrames(frames, sampleRate_) : 0;
}

qint64 WaveformRuler::millisecondsOf(qint64 frame) const {
    return units::millisecondsOf(durationOf(frame));
}

QString WaveformRuler::positionText(qint64 frame, int mode) const {
    if (!clockStart_.isValid() ||
        (mode != WaveformView::Clock && mode != WaveformView::ClockAndFrames))
        return lengthText(frame, mode);
    const QString time =
        clockStart_.addMSecs(millisecondsOf(frame)).toString(QStringLiteral("HH:mm:ss.zzz"));
    return mode == WaveformView::Clock ? time : QStringLiteral("%1 (%2)").arg(time).arg(frame);
}

QString WaveformRuler::infoPositionText(qint64 frame, int mode, qint64 sameDayAs) const {
    const QString text = positionText(frame, mode);
    if (!clockStart_.isValid() ||
        (mode != WaveformView::Clock && mode != WaveformView::ClockAndFrames))
        return text;
    const QDate date = clockStart_.addMSecs(millisecondsOf(frame)).date();
    if (sameDayAs >= 0 && clockStart_.addMSecs(millisecondsOf(sameDayAs)).date() == date)
        return text;
    return date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') + text;
}

QString WaveformRuler::lengthText(qint64 frames, int mode) const {
    switch (mode) {
    case WaveformView::Frames:
        return QString::number(frames);
    case WaveformView::Clock:
        return units::clockText(durationOf(frames));
    case WaveformView::ClockAndFrames:
        return QStringLiteral("%1 (%2)").arg(units::clockText(durationOf(frames))).arg(frames);
    default:
        return {};
    }
}

RulerTicks WaveformRuler::ticks(qint64 viewStart, qint64 viewEnd, int width, int labelWidth,
                                int mode) const {
    const double pixelsPerFrame = double(width) / double(std::max<qint64>(viewEnd - viewStart, 1));
    std::vector<qint64> steps;
    if (mode == WaveformView::Frames) {
        for (qint64 power = 1; power < 1'000'000'000'000LL; power *= 10)
            for (const qint64 factor : {1, 2, 5})
                steps.push_back(power * factor);
    } else {
        for (const qint64 ms :
             {1,      2,      5,       10,      20,      50,       100,      200,     500,
              1000,   2000,   5000,    10000,   15000,   30000,    60000,    120000,  300000,
              600000, 900000, 1800000, 3600000, 7200000, 21600000, 43200000, 86400000})
            steps.push_back(std::max<qint64>(ms * sampleRate_ / 1000, 1));
    }
    qint64 step = steps.back();
    for (const qint64 candidate : steps)
        if (static_cast<double>(candidate) * pixelsPerFrame >= labelWidth) {
            step = candidate;
            break;
        }
    qint64 shift = 0;
    if (clockStart_.isValid() && mode != WaveformView::Frames) {
        const qint64 intoDay = clockStart_.time().msecsSinceStartOfDay();
        const qint64 stepMilliseconds = std::max<qint64>(step * 1000 / sampleRate_, 1);
        shift =
            (stepMilliseconds - intoDay % stepMilliseconds) % stepMilliseconds * sampleRate_ / 1000;
    }
    return {(viewStart - shift) / step * step + shift, step};
}

} // namespace audio
