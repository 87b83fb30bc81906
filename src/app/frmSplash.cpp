#include "app/frmSplash.h"

#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

namespace {

// The splash picture: a night sky over a radio mast sending, and a broadcast's waveform
// running over the hours of a day.
class SplashPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Repaints the whole scene from the widget's current size. Later steps cover earlier ones, so
    // the sky has to come first.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        QLinearGradient sky(area.topLeft(), area.bottomLeft());
        sky.setColorAt(0, QColor(8, 16, 48));
        sky.setColorAt(1, QColor(30, 60, 120));
        p.fillRect(area, sky);

        const qreal w = area.width();
        const qreal h = area.height();
        // The mast, a lattice of two legs and cross braces.
        const QPointF top(w * 0.16, h * 0.22);
        const qreal base = h * 0.78;
        p.setPen(QPen(QColor(220, 220, 230), 2));
        p.drawLine(top, QPointF(w * 0.11, base));
        p.drawLine(top, QPointF(w * 0.21, base));
        // The legs spread to 0.05 w on each side at the base, so a brace at fraction t reaches
        // 0.05 w * t and ends exactly on them: at i = 4 it lies halfway down and reaches 0.025 w
        // each way. The top and the base get no brace.
        for (int i = 1; i < 8; ++i) {
            const qreal t = i / 8.0;
            const qreal y = top.y() + (base - top.y()) * t;
            const qreal half = (w * 0.05) * t;
            p.drawLine(QPointF(top.x() - half, y), QPointF(top.x() + half, y));
        }
        // Drawn after the legs, so the red lamp covers the point where they meet.
        p.setBrush(QColor(255, 60, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(top, 4, 4);
        // Waves leaving the mast.
        p.setBrush(Qt::NoBrush);
        // Each wave is wider and fainter than the one before: radii of 0.07, 0.14 and 0.21 h with
        // alpha 180, 130 and 80.
        for (int i = 1; i <= 3; ++i) {
            p.setPen(QPen(QColor(255, 255, 0, 230 - i * 50), 2));
            const qreal r = i * h * 0.07;
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at -50 degrees and turning through 100 makes the waves open to the right.
            p.drawArc(QRectF(top.x() - r, top.y() - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        }
        // The waveform, in the LED yellow of the player.
        QPainterPath wave;
        const qreal mid = h * 0.86;
        wave.moveTo(0, mid);
        for (int x = 0; x <= static_cast<int>(w); x += 2) {
            // The product of the sines lies between -1 and 1, so the envelope stays between 0 and
            // 1. The wave therefore swings at most 0.06 h around 0.86 h, which keeps it below the
            // mast's base at 0.78 h.
            const qreal envelope = 0.5 + 0.5 * std::sin(x * 0.021) * std::sin(x * 0.0073);
            wave.lineTo(x, mid + std::sin(x * 0.9) * envelope * h * 0.06);
        }
        // The brush is still off from the mast's waves, so drawPath strokes the line without
        // filling it.
        p.setPen(QPen(QColor(255, 255, 0), 1.2));
        p.drawPath(wave);
        // Hour ticks along the bottom edge.
        p.setPen(QPen(QColor(180, 180, 200), 1));
        // Both midnights get a tick, which makes 25. Those at 0, 6, 12, 18 and 24 are 8 pixels
        // long, the others 4.
        for (int hour = 0; hour <= 24; ++hour) {
            const qreal x = 8 + (w - 16) * hour / 24.0;
            p.drawLine(QPointF(x, h - 6), QPointF(x, h - (hour % 6 == 0 ? 14 : 10)));
        }
    }
};

// Covers the picture so a click anywhere on it closes the window.
class ClickArea : public QWidget {
public:
    // The window is both parent and target, so it outlives this widget's use of the pointer.
    // Nothing is painted here, which leaves the picture visible underneath.
    explicit ClickArea(QWidget* window) : QWidget(window), window_(window) {}

protected:
    // Delete-on-close defers the deletion to the event loop, so this child still exists when the
    // handler returns.
    void mousePressEvent(QMouseEvent*) override { window_->close(); }

private:
    QWidget* window_;
};

} // namespace

frmSplash::frmSplash(const QString& settingsFile, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(Twips::size(9555, 6015));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    splashPicture_ = new SplashPicture(this);
    splashPicture_->setObjectName(QStringLiteral("imgSplash"));
    splashPicture_->setGeometry(8, 8, width() - 16, height() - 40);

    productNameLabel_ = Controls::label(
        splashPicture_, QStringLiteral("Label1"), QStringLiteral("ZENDARC"),
        {splashPicture_->width() / 4, 60, splashPicture_->width() * 3 / 4 - 20, 80});
    QFont heavy(QStringLiteral("Arial Black"));
    heavy.setWeight(QFont::Black);
    heavy.setPixelSize(56);
    productNameLabel_->setFont(heavy);
    productNameLabel_->setStyleSheet(QStringLiteral("color: white;"));
    productNameLabel_->setAlignment(Qt::AlignCenter);

    warningLabel_ = Controls::label(
        splashPicture_, QStringLiteral("lblWarning"),
        QStringLiteral("Opnames uitsluitend voor gebruik binnen de omroep"),
        {splashPicture_->width() / 4, 145, splashPicture_->width() * 3 / 4 - 20, 24});
    warningLabel_->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0);"));
    warningLabel_->setAlignment(Qt::AlignCenter);

    versionLabel_ = Controls::label(this, QStringLiteral("lblVersion"), QStringLiteral("Versie"),
                                    {width() - 160, height() - 28, 150, 20});
    versionLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Long paths lose their middle rather than their file name; the tooltip has it whole.
    settingsLabel_ = Controls::label(this, QStringLiteral("lblSettings"), QString(),
                                     {10, height() - 28, width() - 180, 20});
    settingsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString settingsText = SettingsText(settingsFile);
    Controls::setText(settingsLabel_, settingsLabel_->fontMetrics().elidedText(
                                          settingsText, Qt::ElideMiddle, settingsLabel_->width()));
    Controls::setToolTip(settingsLabel_, settingsText);

    logoArea_ = new ClickArea(this);
    logoArea_->setObjectName(QStringLiteral("imgLogo"));
    logoArea_->setGeometry(splashPicture_->geometry());
    logoArea_->raise();

    Controls::setText(versionLabel_, VersionText());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString frmSplash::VersionText() {
    return QString::number(ZENDARC_VERSION_MAJOR) + u'.' + QString::number(ZENDARC_VERSION_MINOR) +
           u'.' + QString::number(ZENDARC_VERSION_REVISION);
}

QString frmSplash::SettingsText(const QString& settingsFile) {
    return QStringLiteral("Instellingen: ") + QDir::toNativeSeparators(settingsFile);
}

// Keys go to the focus widget of the active window, so the window asks for both each time it is
// shown.
void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

// Modifier keys count as well, and the event is not passed on to QWidget.
void frmSplash::keyPressEvent(QKeyEvent*) {
    close();
}
