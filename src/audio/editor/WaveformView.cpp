/*
 * Draws a recording as one waveform lane per channel, with an optional ruler above and an info
 * line below, and turns mouse, wheel and key input into a selection and a visible range. View
 * changes after loading go through setViewRange, which clamps the range and syncs the scroll bar.
 * Painting fills columns_ with one peak per pixel and lane, from the peak store or, when zoomed in
 * past its resolution, from raw samples. When those samples are not loaded, painting emits
 * detailWanted, and setDetail delivers them and repaints. Load with setSource first, because it
 * wipes the span marks, selection and detail.
 */
#include "audio/editor/WaveformView.h"

#include "audio/decode/PeakStore.h"
#include "audio/editor/FormatText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

const QColor background(0, 0, 0);
const QColor wave(255, 255, 0);
const QColor centreLine(96, 96, 0);
const QColor selectionFill(70, 70, 110);
const QColor selectionEdge(255, 255, 255);
const QColor playLine(255, 40, 40);
const QColor rulerBackground(28, 28, 28);
const QColor laneSeparator(60, 60, 60);
const QColor gapFill(34, 34, 52);
const QColor gapLine(90, 90, 130);
const QColor boundaryMark(0, 170, 220);

// The two heights are in pixels. DecibelFloor is the level that levelToY draws on the centre line;
// everything quieter is drawn there too.
constexpr int RulerHeight = 22;
constexpr int InfoHeight = 18;
constexpr double DecibelFloor = -60.0;

} // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AudioEditor"));
    // Qt does not erase an opaque widget before painting, so paintEvent has to fill the whole
    // rectangle itself. With mouse tracking off, move events arrive only while a button is held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName(QStringLiteral("AudioEditorScrollBar"));
    scrollBar_->setAccessibleName(QStringLiteral("Schuiven door de golfvorm"));
    scrollBar_->hide();
    // A scroll bar value counts units of scrollUnit_ frames, not frames. The cap at frames_ - span
    // keeps the window inside the recording, and the span passes through unchanged, so scrolling
    // never zooms.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        const qint64 span = viewEnd_ - viewStart_;
        const qint64 start = std::min(static_cast<qint64>(value) * scrollUnit_, frames_ - span);
        if (start != viewStart_)
            setViewRange(start, start + span);
    });
    setToolTip(QStringLiteral("Klik en sleep om te selecteren, shift+klik om de selectie uit te "
                              "breiden; dubbelklik op de tijdlijn om de weergave te wisselen"));
    setAccessibleName(QStringLiteral("Golfvorm"));
    setAccessibleDescription(toolTip());
}

WaveformView::~WaveformView() = default;

QSize WaveformView::sizeHint() const {
    return {640, 220};
}
QSize WaveformView::minimumSizeHint() const {
    return {120, 80};
}

// Starts from a clean state with the whole recording in view. A playPosition_ of -1 means no play
// line, and a wanted range of -1 means no samples have been asked for, so the first zoomed-in
// paint sends a request. A negative frame count is treated as 0.
void WaveformView::setSource(std::shared_ptr<const audio::PeakStore> peaks, qint64 frames,
                             int sampleRate, int channels) {
    peaks_ = std::move(peaks);
    clockStart_ = {};
    boundaries_.clear();
    gaps_.clear();
    frames_ = std::max<qint64>(frames, 0);
    sampleRate_ = sampleRate;
    channels_ = channels;
    selectionStart_ = selectionEnd_ = anchor_ = 0;
    playPosition_ = -1;
    detail_.clear();
    detailColumnsKey_ = {};
    wantedStart_ = wantedEnd_ = -1;
    viewStart_ = 0;
    viewEnd_ = frames_;
    updateScrollBar();
    updateAccessibleDescription();
    update();
}

// Call this after setSource, which clears these marks. Once start is valid, positions are shown as
// time of day instead of time from the beginning. Boundaries and gaps are in frames of the whole
// span.
void WaveformView::setSpanMarks(const QDateTime& start, std::vector<qint64> boundaries,
                                std::vector<std::pair<qint64, qint64>> gaps) {
    clockStart_ = start;
    boundaries_ = std::move(boundaries);
    gaps_ = std::move(gaps);
    updateAccessibleDescription();
    update();
}

void WaveformView::clear() {
    setSource(nullptr, 0, 0, 0);
}

// wholeView has to be worked out before frames_ is overwritten. A view of 0 to 1000 out of 1000
// grows to 0 to 1500 when the count becomes 1500, while a zoomed view of 200 to 400 stays put. An
// empty view counts as whole, so a recording that grows from nothing is shown in full.
void WaveformView::setFrameCount(qint64 frames) {
    frames = std::max<qint64>(frames, 0);
    const bool wholeView = viewStart_ == 0 && viewEnd_ >= frames_;
    frames_ = frames;
    selectionStart_ = std::min(selectionStart_, frames_);
    selectionEnd_ = std::min(selectionEnd_, frames_);
    if (wholeView)
        setViewRange(0, frames_);
    else
        setViewRange(viewStart_, viewEnd_);
    updateAccessibleDescription();
}

// Accepts the ends in either order and clamps both. It does not emit selectionChanged; only mouse
// and key input does, so a listener may call this without setting off another signal.
void WaveformView::setSelection(qint64 start, qint64 end) {
    start = std::clamp<qint64>(start, 0, frames_);
    end = std::clamp<qint64>(end, 0, frames_);
    if (end < start)
        std::swap(start, end);
    selectionStart_ = start;
    selectionEnd_ = end;
    anchor_ = start;
    updateAccessibleDescription();
    update();
}

// A negative frame hides the play line.
void WaveformView::setPlayPosition(qint64 frame) {
    playPosition_ = frame;
    // Keep the play position in sight when zoomed in: turn the page when it leaves.
    const qint64 span = viewEnd_ - viewStart_;
    // The page does not turn during a drag, since that would shift the frames under the pointer.
    // With a view of 1000 to 2000 out of 5000, frame 2000 turns the page to 2000 to 3000.
    if (frame >= 0 && span > 0 && span < frames_ && !dragging_ &&
        (frame < viewStart_ || frame >= viewEnd_)) {
        // The clamp keeps the last page full width: frame 4500 of 5000 with a span of 1000 gives
        // 4000 to 5000.
        const qint64 start = std::clamp<qint64>(frame, 0, std::max<qint64>(frames_ - span, 0));
        setViewRange(start, start + span);
    }
    update();
}

// Callers may pass ranges that stick out on either side. The span is settled first and the start
// is then moved to fit, so a request for 900 to 1100 out of 1000 frames becomes 800 to 1000 rather
// than a narrower view.
void WaveformView::setViewRange(qint64 start, qint64 end) {
    if (frames_ <= 0) {
        viewStart_ = viewEnd_ = 0;
        updateScrollBar();
        update();
        return;
    }
    // The lower bound is itself limited to frames_, because std::clamp requires its low bound not
    // to exceed the high one, which a recording shorter than MinimumSpan would otherwise break.
    qint64 span = std::clamp<qint64>(end - start, std::min(MinimumSpan, frames_), frames_);
    start = std::clamp<qint64>(start, 0, frames_ - span);
    viewStart_ = start;
    viewEnd_ = start + span;
    updateScrollBar();
    update();
}

// A selection is fitted to the width. Without one, the span is halved around the play position, or
// around the cursor when nothing plays.
void WaveformView::zoomIn() {
    if (hasSelection()) {
        setViewRange(selectionStart_, selectionEnd_);
        return;
    }
    const qint64 span = (viewEnd_ - viewStart_) / 2;
    const qint64 centre = playPosition_ >= 0 ? playPosition_ : selectionStart_;
    // Adding span back to the start, instead of span / 2 to the centre, keeps odd spans whole: a
    // span of 5 runs from centre - 2 to centre + 3.
    setViewRange(centre - span / 2, centre - span / 2 + span);
}

void WaveformView::zoomOut() {
    const qint64 span = (viewEnd_ - viewStart_) * 2;
    const qint64 centre = (viewStart_ + viewEnd_) / 2;
    setViewRange(centre - span / 2, centre - span / 2 + span);
}

void WaveformView::zoomFull() {
    setViewRange(0, frames_);
}

// The samples are interleaved, channels_ values per frame, and start is the frame of the first
// one. Dropping the key makes the next paint rebuild columns_ even if the view has not moved.
void WaveformView::setDetail(qint64 start, std::vector<std::int16_t> samples) {
    detailStart_ = start;
    detail_ = std::move(samples);
    detailColumnsKey_ = {};
    update();
}

// Dividing by at least 1 keeps this valid before a source is set. A block that reaches the end of
// the recording also satisfies a request that runs past that end.
bool WaveformView::hasDetailFor(qint64 start, qint64 end) const {
    const auto width = static_cast<qint64>(std::max(channels_, 1));
    const qint64 detailEnd = detailStart_ + static_cast<qint64>(detail_.size()) / width;
    return !detail_.empty() && start >= detailStart_ && (end <= detailEnd || detailEnd >= frames_);
}

// Fills columns_ with the lowest and highest sample per column and channel, or returns false when
// the loaded samples do not cover the view. The key remembers which view columns_ was built for,
// so repaints that only move the play line skip the loop. channels_ must be above 0, which
// paintWave checks first.
bool WaveformView::detailColumns(double framesPerColumn, int columnCount) {
    if (!hasDetailFor(viewStart_, viewEnd_))
        return false;
    const DetailColumnsKey key{viewStart_, viewEnd_, columnCount};
    if (key == detailColumnsKey_)
        return true;
    detailColumnsKey_ = key;
    const auto width = static_cast<std::size_t>(channels_);
    const auto available = static_cast<qint64>(detail_.size() / width);
    columns_.assign(static_cast<std::size_t>(columnCount) * width, audio::Peak{});
    for (int column = 0; column < columnCount; ++column) {
        const double from = double(viewStart_) + column * framesPerColumn;
        // Rounding outwards makes a column include every frame it touches. With the view at 1000,
        // detail from 900 and 0.4 frames per column, column 2 spans 1000.8 to 1001.2 and takes
        // indices 100 and 101, while column 3 spans 1001.2 to 1001.6 and takes only 101. Sharing
        // frames joins neighbouring columns into a continuous line.
        qint64 first = static_cast<qint64>(std::floor(from)) - detailStart_;
        qint64 last = static_cast<qint64>(std::ceil(from + framesPerColumn)) - detailStart_;
        first = std::max<qint64>(first, 0);
        // At least one frame is taken per column, but never past the loaded samples; a column
        // beyond them stays empty and is skipped when drawing.
        last = std::min(std::max(last, first + 1), available);
        for (qint64 frame = first; frame < last; ++frame)
            for (std::size_t channel = 0; channel < width; ++channel) {
                const std::int16_t value =
                    detail_[static_cast<std::size_t>(frame) * width + channel];
                columns_[static_cast<std::size_t>(column) * width + channel].include(
                    {value, value});
            }
    }
    return true;
}

// A mode outside Frames to ClockAndFrames hides the ruler, because rulerArea then has no height.
// resizeEvent ignores its argument, so it can be called with null to place the scroll bar again.
void WaveformView::setRulerMode(int mode) {
    rulerMode_ = mode;
    resizeEvent(nullptr);
    update();
}

void WaveformView::setInfoMode(int mode) {
    infoMode_ = mode;
    resizeEvent(nullptr);
    update();
}

void WaveformView::setScale(Scale scale) {
    scale_ = scale;
    update();
}

QRect WaveformView::rulerArea() const {
    if (rulerMode_ < Frames || rulerMode_ > ClockAndFrames)
        return {0, 0, width(), 0};
    return {0, 0, width(), RulerHeight};
}

QRect WaveformView::infoArea() const {
    // isHidden is used rather than isVisible because it reports the bar's own state even while the
    // window itself is not on screen yet.
    const int bottom = height() - (scrollBar_->isHidden() ? 0 : scrollBar_->height());
    if (infoMode_ < Frames || infoMode_ > ClockAndFrames)
        return {0, bottom, width(), 0};
    return {0, bottom - InfoHeight, width(), InfoHeight};
}

QRect WaveformView::waveArea() const {
    // QRect::bottom() is top + height - 1, so an absent ruler gives -1 + 1 = 0 and a ruler of 22
    // pixels gives 21 + 1 = 22. The height is kept at 1 or more in a widget too small for its
    // strips.
    const int top = rulerArea().bottom() + 1;
    const int bottom = infoArea().top();
    return {0, top, width(), std::max(bottom - top, 1)};
}

// The inverse of xOf, rounded to the nearest frame. An x outside the widget, as in a drag past the
// edge, gives frames beyond the view: with 1000 to 2000 over 500 pixels, x = -50 gives 900.
// frames_ itself is a valid result because selection ends are exclusive.
qint64 WaveformView::frameAt(int x) const {
    const QRect area = waveArea();
    if (area.width() <= 0)
        return viewStart_;
    const double span = static_cast<double>(viewEnd_ - viewStart_);
    const double frame = static_cast<double>(viewStart_) + (x - area.left()) * span / area.width();
    return std::clamp<qint64>(std::llround(frame), 0, frames_);
}

// The result is not limited to the widget, so callers clip or skip what falls outside. A span of
// at least 1 avoids dividing by zero.
double WaveformView::xOf(qint64 frame) const {
    const QRect area = waveArea();
    const double span = static_cast<double>(std::max<qint64>(viewEnd_ - viewStart_, 1));
    return area.left() + static_cast<double>(frame - viewStart_) * area.width() / span;
}

// Multiplies before dividing to keep the fraction: frame 66150 at 44100 Hz gives 1500 ms, where
// dividing first would give 1000.
qint64 WaveformView::millisecondsOf(qint64 frame) const {
    return sampleRate_ > 0 ? frame * 1000 / sampleRate_ : 0;
}

// Gives a time of day only when the span's start is known and the mode shows a clock; otherwise
// the position reads as a length from frame 0. The time wraps at midnight: 20 seconds after
// 23:59:50 reads 00:00:10.000.
QString WaveformView::positionText(qint64 frame, int mode) const {
    if (!clockStart_.isValid() || (mode != Clock && mode != ClockAndFrames))
        return lengthText(frame, mode);
    const QString time =
        clockStart_.addMSecs(millisecondsOf(frame)).toString(QStringLiteral("HH:mm:ss.zzz"));
    return mode == Clock ? time : QStringLiteral("%1 (%2)").arg(time).arg(frame);
}

// Puts the date before a time of day, unless sameDayAs falls on the same date. A selection within
// one day therefore shows its date once, and one that crosses midnight shows both. A negative
// sameDayAs always gives the date.
QString WaveformView::infoPositionText(qint64 frame, qint64 sameDayAs) const {
    const QString text = positionText(frame, infoMode_);
    if (!clockStart_.isValid() || (infoMode_ != Clock && infoMode_ != ClockAndFrames))
        return text;
    const QDate date = clockStart_.addMSecs(millisecondsOf(frame)).date();
    if (sameDayAs >= 0 && clockStart_.addMSecs(millisecondsOf(sameDayAs)).date() == date)
        return text;
    return date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') + text;
}

// Never adds clockStart_, so a selection's length stays a duration even in a span with clock
// times.
QString WaveformView::lengthText(qint64 frame, int mode) const {
    const qint64 milliseconds = millisecondsOf(frame);
    switch (mode) {
    case Frames:
        return QString::number(frame);
    case Clock:
        return audio::clockText(milliseconds);
    case ClockAndFrames:
        return QStringLiteral("%1 (%2)").arg(audio::clockText(milliseconds)).arg(frame);
    default:
        return {};
    }
}

void WaveformView::resizeEvent(QResizeEvent*) {
    const int barHeight = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

void WaveformView::updateScrollBar() {
    const qint64 span = viewEnd_ - viewStart_;
    const bool zoomed = frames_ > 0 && span < frames_;
    // QScrollBar works in int, so long recordings are scaled down. Ten hours at 48000 Hz is
    // 1,728,000,000 frames, which gives units of 1728 frames and about a million positions.
    scrollUnit_ = std::max<qint64>(1, frames_ / 1'000'000);
    // Without the blocker, setRange and setValue would call back into the view with a rounded
    // start: frame 5000 in units of 1728 becomes value 2, which would pull the view to 3456.
    const QSignalBlocker blocker(scrollBar_);
    scrollBar_->setRange(0, static_cast<int>((frames_ - span) / scrollUnit_));
    scrollBar_->setPageStep(static_cast<int>(std::max<qint64>(span / scrollUnit_, 1)));
    scrollBar_->setSingleStep(std::max(scrollBar_->pageStep() / 10, 1));
    scrollBar_->setValue(static_cast<int>(viewStart_ / scrollUnit_));
    // True only when the bar's visibility is out of step with the zoom. A visible bar takes its
    // height from the wave area, because infoArea sits above it.
    if (zoomed == scrollBar_->isHidden()) {
        scrollBar_->setVisible(zoomed);
        resizeEvent(nullptr);
    }
}

// Rebuilds the text from the tooltip each time, so positions do not pile up. It uses clock times
// whatever the ruler and info modes are, and has to be called after each selection change to keep
// screen readers current.
void WaveformView::updateAccessibleDescription() {
    QString text = toolTip();
    if (frames_ > 0) {
        text += QStringLiteral(". ");
        text +=
            hasSelection()
                ? QStringLiteral("Selectie %1 tot %2")
                      .arg(positionText(selectionStart_, Clock), positionText(selectionEnd_, Clock))
                : QStringLiteral("Cursor %1").arg(positionText(selectionStart_, Clock));
    }
    setAccessibleDescription(text);
}

// Maps a 16-bit sample to a y coordinate, with positive values above the centre. In decibels the
// sign is kept and the range from DecibelFloor to 0 fills the half height: sample 3277 is about
// -20 dB, so it reaches (60 - 20) / 60, two thirds, instead of a tenth. Zero is handled apart
// because its logarithm is not finite.
double WaveformView::levelToY(int sample, double centre, double halfHeight) const {
    double level = sample / 32768.0;
    if (scale_ == Decibels) {
        const double magnitude = std::abs(level);
        const double decibels = magnitude > 0 ? 20.0 * std::log10(magnitude) : DecibelFloor;
        const double scaled = std::max(0.0, (decibels - DecibelFloor) / -DecibelFloor);
        level = level < 0 ? -scaled : scaled;
    }
    return centre - level * halfHeight;
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background);
    paintWave(painter);
    paintRuler(painter);
    paintInfo(painter);
}

// The order sets what stays visible: fills first, then centre lines, wave, gap lines, file
// boundaries, selection edges and finally the play line on top of everything.
void WaveformView::paintWave(QPainter& painter) {
    const QRect area = waveArea();
    if (frames_ <= 0 || channels_ <= 0)
        return;
    painter.save();
    painter.setClipRect(area);
    for (const auto& [start, end] : gaps_) {
        const double left = std::max(xOf(start), double(area.left()));
        // QRect::right() is the last pixel inside, so the outer edge is one further.
        const double right = std::min(xOf(end), double(area.right() + 1));
        if (right > left)
            painter.fillRect(QRectF(left, area.top(), right - left, area.height()), gapFill);
    }
    if (hasSelection()) {
        const double left = std::max(xOf(selectionStart_), double(area.left()));
        const double right = std::min(xOf(selectionEnd_), double(area.right() + 1));
        if (right > left)
            painter.fillRect(QRectF(left, area.top(), right - left, area.height()), selectionFill);
    }
    // With two channels in an area of 180 pixels starting at 22, each lane is 90 high and the
    // centres lie at 67 and 157.
    const double laneHeight = double(area.height()) / channels_;
    for (int channel = 0; channel < channels_; ++channel) {
        const double centre = area.top() + laneHeight * (channel + 0.5);
        painter.setPen(centreLine);
        painter.drawLine(QPointF(area.left(), centre), QPointF(area.right(), centre));
        if (channel > 0) {
            painter.setPen(laneSeparator);
            const double top = area.top() + laneHeight * channel;
            painter.drawLine(QPointF(area.left(), top), QPointF(area.right(), top));
        }
    }
    if (peaks_) {
        const double framesPerColumn = double(viewEnd_ - viewStart_) / area.width();
        // Peaks from a cache may be coarser than the store's buckets: columns narrower than
        // the finest real peaks are drawn from samples, never as blocks.
        const bool zoomedIn = framesPerColumn < double(peaks_->resolutionFrames());
        // The samples are used only when they cover the view. Until they arrive, the store's
        // coarser peaks stand in so that the wave does not vanish.
        if (!zoomedIn || !detailColumns(framesPerColumn, area.width())) {
            peaks_->columns(double(viewStart_), framesPerColumn, area.width(), columns_);
            // columns_ now holds store peaks, so the key must not claim that it still holds
            // columns built from samples.
            detailColumnsKey_ = {};
            // Compares with the range last asked for, not with what has arrived, so repaints
            // during a decode do not repeat the request.
            if (zoomedIn && (viewStart_ < wantedStart_ || viewEnd_ > wantedEnd_)) {
                // Ask for the view and as much again on each side (at most ten seconds), so
                // scrolling a little needs no new decode.
                const qint64 span = viewEnd_ - viewStart_;
                // At 48000 Hz a view of 100000 to 148000 has a margin of 48000 and asks for 52000
                // to 196000. Wider views stop at a margin of 480000 frames.
                const qint64 margin = std::min<qint64>(span, 10LL * std::max(sampleRate_, 1));
                wantedStart_ = std::max<qint64>(viewStart_ - margin, 0);
                wantedEnd_ = std::min(viewEnd_ + margin, frames_);
                // Queued so that listeners run after painting has finished, not in the middle of
                // it. The range is captured by value because a later paint may change the members
                // before the call runs.
                QMetaObject::invokeMethod(
                    this,
                    [this, start = wantedStart_, end = wantedEnd_] {
                        Q_EMIT detailWanted(start, end);
                    },
                    Qt::QueuedConnection);
            }
        }
        painter.setPen(wave);
        const auto width = static_cast<std::size_t>(peaks_->channels());
        const int lanes = std::min<int>(channels_, static_cast<int>(width));
        // Columns wholly inside a gap keep the gap's own flat line.
        std::vector<bool> inGap(static_cast<std::size_t>(area.width()), false);
        for (const auto& [start, end] : gaps_) {
            // Rounding inwards marks only full columns: a gap from x = 10.3 to 20.7 marks 11 to
            // 19, and columns 10 and 20 still draw the sound at its edges.
            const int from = std::max(0, static_cast<int>(std::ceil(xOf(start))) - area.left());
            const int to =
                std::min(area.width(), static_cast<int>(std::floor(xOf(end))) - area.left());
            for (int x = from; x < to; ++x)
                inGap[static_cast<std::size_t>(x)] = true;
        }
        for (int x = 0; x < area.width(); ++x) {
            if (inGap[static_cast<std::size_t>(x)])
                continue;
            for (int channel = 0; channel < lanes; ++channel) {
                const audio::Peak& peak = columns_[static_cast<std::size_t>(x) * width +
                                                   static_cast<std::size_t>(channel)];
                if (peak.empty())
                    continue;
                const double centre = area.top() + laneHeight * (channel + 0.5);
                // One pixel is left free so that full-scale peaks do not touch the neighbouring
                // lane.
                const double half = laneHeight / 2 - 1;
                const double top = levelToY(peak.max, centre, half);
                const double bottom = levelToY(peak.min, centre, half);
                // The line is at least one pixel tall, so silence still shows as a thin line. The
                // half pixel puts it in the middle of its column.
                painter.drawLine(QPointF(area.left() + x + 0.5, top),
                                 QPointF(area.left() + x + 0.5, std::max(bottom, top + 1)));
            }
        }
    }
    // Gaps hold no recording: a flat line of their own colour over the background.
    for (const auto& [start, end] : gaps_) {
        const double left = std::max(xOf(start), double(area.left()));
        const double right = std::min(xOf(end), double(area.right() + 1));
        if (right <= left)
            continue;
        painter.setPen(gapLine);
        for (int channel = 0; channel < channels_; ++channel) {
            const double centre = area.top() + laneHeight * (channel + 0.5);
            painter.drawLine(QPointF(left, centre), QPointF(right, centre));
        }
    }
    painter.setPen(QPen(boundaryMark, 1, Qt::DashLine));
    for (const qint64 boundary : boundaries_) {
        if (boundary < viewStart_ || boundary > viewEnd_)
            continue;
        const double x = xOf(boundary);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    painter.setPen(QPen(selectionEdge, 1));
    // selectionStart_ doubles as the cursor, so this line is drawn even when nothing is selected.
    const double cursorX = xOf(selectionStart_);
    painter.drawLine(QPointF(cursorX, area.top()), QPointF(cursorX, area.bottom()));
    if (hasSelection()) {
        const double endX = xOf(selectionEnd_);
        painter.drawLine(QPointF(endX, area.top()), QPointF(endX, area.bottom()));
    }
    if (playPosition_ >= 0) {
        painter.setPen(QPen(playLine, 1));
        const double x = xOf(playPosition_);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    painter.restore();
}

void WaveformView::paintRuler(QPainter& painter) {
    const QRect area = rulerArea();
    if (area.height() <= 0)
        return;
    painter.fillRect(area, rulerBackground);
    if (frames_ <= 0 || sampleRate_ <= 0)
        return;
    const QFontMetrics metrics(font());
    // The position at the far end is measured as a wide label, and 16 pixels keep neighbours
    // apart. This width then decides the tick step.
    const int labelWidth =
        metrics.horizontalAdvance(positionText(std::max(frames_, viewEnd_), rulerMode_)) + 16;
    const double pixelsPerFrame =
        double(area.width()) / double(std::max<qint64>(viewEnd_ - viewStart_, 1));
    // Steps that read well: 1, 2, 5 times a power of ten frames, or round clock times.
    std::vector<qint64> steps;
    if (rulerMode_ == Frames) {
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
    // Takes the smallest step that leaves room for a label, or the largest one if none does. At
    // 0.01 pixels per frame and a label of 70 pixels, 5000 frames give only 50 pixels, so 10000 is
    // chosen.
    qint64 step = steps.back();
    for (const qint64 candidate : steps)
        if (static_cast<double>(candidate) * pixelsPerFrame >= labelWidth) {
            step = candidate;
            break;
        }
    // In a span the ticks fall on round times of day, wherever the span starts.
    qint64 shift = 0;
    if (clockStart_.isValid() && rulerMode_ != Frames) {
        const qint64 intoDay = clockStart_.time().msecsSinceStartOfDay();
        // For a span starting at 10:00:07 with steps of 5 seconds, the remainder is 2 seconds and
        // the shift 3, so the first tick reads 10:00:10. The outer remainder turns a full step
        // into 0 when the start is already round.
        const qint64 stepMilliseconds = std::max<qint64>(step * 1000 / sampleRate_, 1);
        shift =
            (stepMilliseconds - intoDay % stepMilliseconds) % stepMilliseconds * sampleRate_ / 1000;
    }
    painter.setPen(wave);
    // Begins at or before the left edge, so a label whose tick has just scrolled out remains
    // partly visible. When the view starts before the shift, the division rounds to 0 and the
    // first tick is the shift itself.
    for (qint64 tick = (viewStart_ - shift) / step * step + shift; tick <= viewEnd_; tick += step) {
        const double x = xOf(tick);
        if (x < area.left() - labelWidth)
            continue;
        painter.drawLine(QPointF(x, area.bottom() - 5), QPointF(x, area.bottom()));
        painter.drawText(QRectF(x + 3, area.top(), labelWidth, area.height() - 4),
                         Qt::AlignLeft | Qt::AlignVCenter, positionText(tick, rulerMode_));
    }
}

void WaveformView::paintInfo(QPainter& painter) {
    const QRect area = infoArea();
    if (area.height() <= 0)
        return;
    painter.fillRect(area, rulerBackground);
    if (frames_ <= 0)
        return;
    const QString right =
        QStringLiteral("Zicht %1 - %2")
            .arg(positionText(viewStart_, infoMode_), positionText(viewEnd_, infoMode_));
    painter.setPen(wave);
    const QRect text = area.adjusted(4, 0, -4, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, infoText());
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, right);
}

QString WaveformView::infoText() const {
    if (frames_ <= 0)
        return {};
    return hasSelection() ? QStringLiteral("Selectie %1 - %2, lengte %3")
                                .arg(infoPositionText(selectionStart_),
                                     infoPositionText(selectionEnd_, selectionStart_),
                                     lengthText(selectionEnd_ - selectionStart_, infoMode_))
                          : QStringLiteral("Cursor %1").arg(infoPositionText(selectionStart_));
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || frames_ <= 0 ||
        !waveArea().contains(event->position().toPoint()))
        return;
    const qint64 frame = frameAt(event->position().toPoint().x());
    // In a selection of 1000 to 2000, a shift-click at 1200 lies before the midpoint 1500, so 2000
    // becomes the anchor and the result is 1200 to 2000. Without a selection, the cursor is the
    // anchor.
    if (event->modifiers() & Qt::ShiftModifier) {
        // Extending keeps the far end of the selection where it is.
        if (!hasSelection())
            anchor_ = selectionStart_;
        else
            anchor_ =
                frame < (selectionStart_ + selectionEnd_) / 2 ? selectionEnd_ : selectionStart_;
        selectionStart_ = std::min(anchor_, frame);
        selectionEnd_ = std::max(anchor_, frame);
    } else {
        anchor_ = frame;
        selectionStart_ = selectionEnd_ = frame;
    }
    dragging_ = true;
    updateAccessibleDescription();
    update();
    Q_EMIT selectionChanged();
}

void WaveformView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    const qint64 frame = frameAt(event->position().toPoint().x());
    // The anchor stays fixed while the pointer may cross it: from anchor 1000, dragging to 700
    // selects 700 to 1000.
    selectionStart_ = std::min(anchor_, frame);
    selectionEnd_ = std::max(anchor_, frame);
    updateAccessibleDescription();
    update();
    Q_EMIT selectionChanged();
}

void WaveformView::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton)
        dragging_ = false;
}

// Qt sends this event in place of the second press, so outside the strips it is handled as a
// press; otherwise a quick second click could not place the cursor or start a drag. A hidden strip
// has no height and contains no point.
void WaveformView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (rulerArea().contains(point) || infoArea().contains(point)) {
        Q_EMIT viewToggleRequested();
        return;
    }
    mousePressEvent(event);
}

void WaveformView::wheelEvent(QWheelEvent* event) {
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0 || frames_ <= 0)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        const qint64 centre = frameAt(event->position().toPoint().x());
        const qint64 span = viewEnd_ - viewStart_;
        const qint64 newSpan = delta > 0 ? span / 2 : span * 2;
        // Zooming keeps the frame under the pointer in place. In a view of 1000 to 2000 with the
        // pointer at 1250, the fraction is 0.25, so zooming in gives 1125 to 1625 with 1250 still
        // a quarter of the way across.
        const double fraction = double(centre - viewStart_) / double(std::max<qint64>(span, 1));
        const auto start =
            static_cast<qint64>(static_cast<double>(centre) - fraction * double(newSpan));
        setViewRange(start, start + newSpan);
    } else {
        const qint64 span = viewEnd_ - viewStart_;
        // Scrolls a tenth of the view, but at least one frame, so that very small views still
        // move. Turning the wheel up goes towards the start.
        const qint64 shift = (delta > 0 ? -1 : 1) * std::max<qint64>(span / 10, 1);
        setViewRange(viewStart_ + shift, viewEnd_ + shift);
    }
    event->accept();
}

void WaveformView::keyPressEvent(QKeyEvent* event) {
    const qint64 step = std::max<qint64>(1, (viewEnd_ - viewStart_) / 100);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (!hasSelection())
        anchor_ = selectionStart_;
    // With Shift, the end opposite the anchor moves: in 1000 to 2000 anchored at 1000, Right moves
    // 2000. Without Shift, movement starts at selectionStart_ and the selection collapses to a
    // cursor.
    const qint64 moving = !extend                      ? selectionStart_
                          : anchor_ == selectionStart_ ? selectionEnd_
                                                       : selectionStart_;
    qint64 target;
    switch (event->key()) {
    case Qt::Key_Left:
        target = moving - step;
        break;
    case Qt::Key_Right:
        target = moving + step;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = frames_;
        break;
    default:
        // Keys not used here go to the base class, which lets the parent widget handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    if (frames_ <= 0)
        return;
    target = std::clamp<qint64>(target, 0, frames_);
    if (extend) {
        selectionStart_ = std::min(anchor_, target);
        selectionEnd_ = std::max(anchor_, target);
    } else {
        anchor_ = selectionStart_ = selectionEnd_ = target;
    }
    // Moves the view only as far as needed to show the target: with 1000 to 2000 in view, a target
    // of 2050 gives 1050 to 2050.
    const qint64 span = viewEnd_ - viewStart_;
    if (target < viewStart_)
        setViewRange(target, target + span);
    else if (target > viewEnd_)
        setViewRange(target - span, target);
    updateAccessibleDescription();
    update();
    Q_EMIT selectionChanged();
}
