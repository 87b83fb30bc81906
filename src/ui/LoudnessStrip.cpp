#include "ui/LoudnessStrip.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

QString decimal(double value) {
    QString text = QString::number(value, 'f', 1);
    text.replace(u'.', u',');
    text.replace(u'-', QChar(0x2212));
    return text;
}

} // namespace

LoudnessStrip::LoudnessStrip(QWidget* parent) : QWidget(parent) {
    installAccessibleTextFactory();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LoudnessStrip::setSeries(LoudnessSeries series, int sampleRate) {
    series_ = std::move(series);
    sampleRate_ = sampleRate;
    notice_.clear();
    changed();
}

void LoudnessStrip::clearSeries(const QString& notice) {
    series_ = {};
    sampleRate_ = 0;
    notice_ = notice;
    changed();
}

void LoudnessStrip::setLimits(double targetLufs, double truePeakLimitDbtp) {
    targetLufs_ = targetLufs;
    truePeakLimitDbtp_ = truePeakLimitDbtp;
    changed();
}

void LoudnessStrip::setView(qint64 start, qint64 end) {
    viewStart_ = start;
    viewEnd_ = end;
    update();
}

void LoudnessStrip::changed() {
    setToolTip(descriptionText());
    notifyAccessibleNameChanged(this);
    update();
}

int LoudnessStrip::secondsOverLimit() const {
    int seconds = 0;
    for (const float peak : series_.truePeakDbtp)
        if (peak > truePeakLimitDbtp_)
            ++seconds;
    return seconds;
}

double LoudnessStrip::yOf(double lufs) const {
    const double clamped = std::clamp(lufs, BottomLufs, TopLufs);
    return (TopLufs - clamped) / (TopLufs - BottomLufs) * (height() - 1);
}

double LoudnessStrip::xOfSecond(double second) const {
    if (viewEnd_ <= viewStart_ || sampleRate_ <= 0)
        return 0.0;
    const double frame = second * sampleRate_;
    return (frame - static_cast<double>(viewStart_)) * width() /
           static_cast<double>(viewEnd_ - viewStart_);
}

QString LoudnessStrip::visibleText() const {
    return series_.figures.isEmpty() ? QStringLiteral("Luidheid: ") + notice_
                                     : QStringLiteral("Luidheid: ") + series_.figures;
}

QString LoudnessStrip::descriptionText() const {
    QString text = QStringLiteral("Kortetermijnluidheid (3 s) per seconde; de lijn is het doel "
                                  "van %1 LUFS")
                       .arg(decimal(targetLufs_));
    if (!series_.truePeakDbtp.empty()) {
        const int over = secondsOverLimit();
        text += over == 0
                    ? QStringLiteral("; geen seconde boven de piekgrens van %1 dBTP")
                          .arg(decimal(truePeakLimitDbtp_))
                    : QStringLiteral("; %1 %2 boven de piekgrens van %3 dBTP, rood gemarkeerd")
                          .arg(over)
                          .arg(over == 1 ? QStringLiteral("seconde") : QStringLiteral("seconden"))
                          .arg(decimal(truePeakLimitDbtp_));
    }
    return text + u'.';
}

void LoudnessStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QColor grid(60, 60, 60);
    painter.setPen(grid);
    for (double lufs = -50.0; lufs < TopLufs; lufs += 10.0)
        painter.drawLine(QPointF(0, yOf(lufs)), QPointF(width(), yOf(lufs)));
    if (series_.shortTermLufs.empty() || sampleRate_ <= 0 || viewEnd_ <= viewStart_) {
        painter.setPen(QColor(255, 255, 0));
        painter.drawText(rect(), Qt::AlignCenter, visibleText());
        return;
    }
    const double firstSecond = static_cast<double>(viewStart_) / sampleRate_;
    const double lastSecond = static_cast<double>(viewEnd_) / sampleRate_;
    const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(firstSecond) - 3.0));
    const auto last = std::min(series_.shortTermLufs.size(),
                               static_cast<std::size_t>(std::ceil(lastSecond) + 3.0));
    // The seconds over the limit, as red along the top.
    const QColor over(230, 40, 40);
    for (std::size_t second = first; second < last && second < series_.truePeakDbtp.size();
         ++second)
        if (series_.truePeakDbtp[second] > truePeakLimitDbtp_) {
            const double left = xOfSecond(static_cast<double>(second));
            const double right = std::max(xOfSecond(static_cast<double>(second + 1)), left + 1.0);
            painter.fillRect(QRectF(left, 0, right - left, 4), over);
        }
    painter.setPen(QPen(QColor(0, 200, 0), 1, Qt::DashLine));
    painter.drawLine(QPointF(0, yOf(targetLufs_)), QPointF(width(), yOf(targetLufs_)));
    // Each value is the 3 s that end with its second, drawn at their middle.
    QPainterPath path;
    bool drawing = false;
    for (std::size_t second = first; second < last; ++second) {
        const float lufs = series_.shortTermLufs[second];
        if (std::isnan(lufs)) {
            drawing = false;
            continue;
        }
        const QPointF point(xOfSecond(static_cast<double>(second) - 0.5), yOf(lufs));
        if (drawing)
            path.lineTo(point);
        else
            path.moveTo(point);
        drawing = true;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 0), 1.5));
    painter.drawPath(path);
    QFont small = painter.font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(QColor(255, 255, 0));
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignBottom, visibleText());
}
