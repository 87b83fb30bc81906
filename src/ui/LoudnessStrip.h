// A strip under the waveform that draws the short-term loudness (LUFS, one value a second)
// over the same frames as the view above it, with a line at the loudness target and the
// seconds whose true peak passes the limit marked red along its top, and its figures in a
// corner; without figures it says why in its middle. Its accessible name is that text, its
// description what it marks.
#pragma once

#include "ui/AccessibleText.h"

#include <QString>
#include <QWidget>
#include <vector>

struct LoudnessSeries {
    // Per second of the recording; NaN where not measured.
    std::vector<float> shortTermLufs;
    std::vector<float> truePeakDbtp;
    QString figures; // "−23,1 LUFS, piek −1,2 dBTP"; empty: not measured (yet)
    QString notice;  // why there are no figures: "nog niet gemeten"
    // The figures of the whole hour the recording belongs to; empty when not known.
    QString hourFigures;
};

class LoudnessStrip : public QWidget, public AccessibleText {
    Q_OBJECT
public:
    static constexpr double TopLufs = 0.0;
    static constexpr double BottomLufs = -60.0;

    explicit LoudnessStrip(QWidget* parent = nullptr);

    // The series of what is loaded, at its sample rate; none: notice says why.
    void setSeries(LoudnessSeries series, int sampleRate);
    void clearSeries(const QString& notice);
    void setLimits(double targetLufs, double truePeakLimitDbtp);
    // The frames [start, end) that the waveform above shows.
    void setView(qint64 start, qint64 end);

    // The seconds of the series whose true peak passes the limit.
    int secondsOverLimit() const;
    // The y of a loudness in the strip, and the x of a second's middle.
    double yOf(double lufs) const;
    double xOfSecond(double second) const;

    QString visibleText() const override;
    QString descriptionText() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();

    LoudnessSeries series_;
    int sampleRate_ = 0;
    QString notice_;
    double targetLufs_ = -23.0;
    double truePeakLimitDbtp_ = -1.0;
    qint64 viewStart_ = 0;
    qint64 viewEnd_ = 0;
};
