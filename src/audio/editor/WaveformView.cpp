#include "audio/editor/WaveformView.h"

#include "audio/decode/PeakStore.h"
#include "audio/editor/WaveformPainting.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int RulerHeight = 22;
constexpr int InfoHeight = 18;
// A moment's line is thin; the pointer finds it this many pixels either side.
constexpr int MomentReach = 3;
const QColor MarkBand(0, 170, 255, 70);
const QColor MarkEdge(0, 200, 255);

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
    columns_.reset();
    viewStart_ = 0;
    viewEnd_ = frames_;
    updateScrollBar();
    updateAccessibleDescription();
    update();
    Q_EMIT viewRangeChanged();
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

void WaveformView::setMarks(std::vector<AudioMark> marks) {
    marks_ = std::move(marks);
    updateAccessibleDescription();
    update();
}

int WaveformView::markAt(int x) const {
    int found = -1;
    qint64 shortest = 0;
    for (std::size_t index = 0; index < marks_.size(); ++index) {
        const AudioMark& mark = marks_[index];
        const double left = xOf(mark.first);
        const double right = xOf(mark.end);
        const bool moment = mark.end <= mark.first;
        const bool under = moment ? std::abs(x - left) <= MomentReach : x >= left && x <= right;
        if (under && (found < 0 || mark.end - mark.first < shortest)) {
            found = static_cast<int>(index);
            shortest = mark.end - mark.first;
        }
    }
    return found;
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

void WaveformView::setViewRange(qint64 start, qint64 end) {
    if (frames_ <= 0) {
        viewStart_ = viewEnd_ = 0;
        updateScrollBar();
        update();
        return;
    }
    qint64 span = std::clamp<qint64>(end - start, std::min(MinimumSpan, frames_), frames_);
    start = std::clamp<qint64>(start, 0, frames_ - span);
    const bool moved = viewStart_ != start || viewEnd_ != start + span;
    viewStart_ = start;
    viewEnd_ = start + span;
    updateScrollBar();
    update();
    if (moved)
        Q_EMIT viewRangeChanged();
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

void WaveformView::setDetail(qint64 start, std::vector<std::int16_t> samples) {
    columns_.setDetail(start, std::move(samples));
    update();
}

bool WaveformView::hasDetailFor(qint64 start, qint64 end) const {
    return columns_.hasDetailFor(start, end, channels_, frames_);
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

double WaveformView::xOf(qint64 frame) const {
    return axis().xOf(frame);
}

audio::FrameAxis WaveformView::axis() const {
    return {waveArea(), viewStart_, viewEnd_};
}

audio::WaveformRuler WaveformView::ruler() const {
    return {sampleRate_, clockStart_};
}

QString WaveformView::positionText(qint64 frame, int mode) const {
    return ruler().positionText(frame, mode);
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

void WaveformView::updateAccessibleDescription() {
    QString text = toolTip();
    if (frames_ > 0 && !marks_.empty()) {
        QStringList spoken;
        for (const AudioMark& mark : marks_)
            spoken.append(mark.spoken);
        text += QStringLiteral(". Markeringen: ") + spoken.join(QStringLiteral("; "));
    }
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

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    audio::paintBackground(painter, rect());
    paintWave(painter);
    paintRuler(painter);
    paintMarks(painter);
    paintInfo(painter);
}

void WaveformView::paintMarks(QPainter& painter) {
    if (frames_ <= 0 || marks_.empty())
        return;
    const QRect wave = waveArea();
    const QRect ruler = rulerArea();
    // On the ruler a strip along its foot, over the lanes a band or a line.
    const int stripTop = ruler.height() > 0 ? ruler.bottom() - 4 : wave.top();
    painter.save();
    painter.setClipRect(QRect(wave.left(), stripTop, wave.width(), wave.bottom() - stripTop + 1));
    for (const AudioMark& mark : marks_) {
        const int left = static_cast<int>(std::floor(xOf(mark.first)));
        const int right = static_cast<int>(std::ceil(xOf(mark.end)));
        if (right < wave.left() - 1 || left > wave.right() + 1)
            continue;
        if (mark.end > mark.first) {
            painter.fillRect(QRect(left, wave.top(), std::max(right - left, 1), wave.height()),
                             MarkBand);
            painter.fillRect(QRect(left, stripTop, std::max(right - left, 1), 5), MarkEdge);
            painter.setPen(MarkEdge);
            painter.drawLine(left, wave.top(), left, wave.bottom());
            painter.drawLine(right, wave.top(), right, wave.bottom());
        } else {
            painter.fillRect(QRect(left - 1, stripTop, 3, wave.bottom() - stripTop + 1), MarkEdge);
        }
    }
    painter.restore();
}

void WaveformView::paintWave(QPainter& painter) {
    if (frames_ <= 0 || channels_ <= 0)
        return;
    audio::LaneScene scene;
    scene.axis = axis();
    scene.channels = channels_;
    scene.selectionStart = selectionStart_;
    scene.selectionEnd = selectionEnd_;
    scene.playPosition = playPosition_;
    scene.gaps = &gaps_;
    scene.boundaries = &boundaries_;
    scene.decibels = scale_ == Decibels;
    if (peaks_) {
        if (const auto wanted =
                columns_.fill(*peaks_, viewStart_, viewEnd_, scene.axis.area.width(), channels_,
                              frames_, sampleRate_))
            QMetaObject::invokeMethod(
                this, [this, wanted = *wanted] { Q_EMIT detailWanted(wanted.start, wanted.end); },
                Qt::QueuedConnection);
        scene.columns = &columns_.columns();
        scene.columnChannels = static_cast<std::size_t>(peaks_->channels());
    }
    audio::paintLanes(painter, scene);
}

void WaveformView::paintRuler(QPainter& painter) {
    const QRect area = rulerArea();
    if (area.height() <= 0)
        return;
    audio::paintStrip(painter, area);
    if (frames_ <= 0 || sampleRate_ <= 0)
        return;
    const audio::WaveformRuler times = ruler();
    const int labelWidth = QFontMetrics(font()).horizontalAdvance(
                               times.positionText(std::max(frames_, viewEnd_), rulerMode_)) +
                           16;
    audio::paintRulerTicks(painter, area, axis(), times,
                           times.ticks(viewStart_, viewEnd_, area.width(), labelWidth, rulerMode_),
                           labelWidth, rulerMode_);
}

void WaveformView::paintInfo(QPainter& painter) {
    const QRect area = infoArea();
    if (area.height() <= 0)
        return;
    audio::paintStrip(painter, area);
    if (frames_ <= 0)
        return;
    // Without the frame counts when the whole form leaves no room beside the selection.
    const auto viewText = [this](int mode) {
        return QStringLiteral("Zicht %1 - %2")
            .arg(positionText(viewStart_, mode), positionText(viewEnd_, mode));
    };
    QStringList viewForms{viewText(infoMode_)};
    if (infoMode_ == ClockAndFrames)
        viewForms.append(viewText(Clock));
    audio::paintInfoTexts(painter, area, infoText(), viewForms);
}

QString WaveformView::infoText() const {
    if (frames_ <= 0)
        return {};
    const audio::WaveformRuler times = ruler();
    return hasSelection()
               ? QStringLiteral("Selectie %1 - %2, lengte %3")
                     .arg(times.infoPositionText(selectionStart_, infoMode_),
                          times.infoPositionText(selectionEnd_, infoMode_, selectionStart_),
                          times.lengthText(selectionEnd_ - selectionStart_, infoMode_))
               : QStringLiteral("Cursor %1")
                     .arg(times.infoPositionText(selectionStart_, infoMode_));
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

void WaveformView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (rulerArea().contains(point) || infoArea().contains(point)) {
        Q_EMIT viewToggleRequested();
        return;
    }
    if (const int mark = markAt(point.x()); mark >= 0 && event->button() == Qt::LeftButton) {
        Q_EMIT markActivated(mark);
        return;
    }
    mousePressEvent(event);
}

void WaveformView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu is that of the mark at the cursor.
    const int x = event->reason() == QContextMenuEvent::Mouse
                      ? event->pos().x()
                      : static_cast<int>(std::lround(xOf(selectionStart_)));
    const int mark = markAt(x);
    if (mark < 0) {
        event->ignore();
        return;
    }
    Q_EMIT markMenuRequested(mark, event->globalPos());
}

bool WaveformView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const int mark = markAt(help->pos().x());
            mark >= 0 && waveArea().united(rulerArea()).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), marks_[static_cast<std::size_t>(mark)].toolTip,
                               this);
            return true;
        }
    }
    return QWidget::event(event);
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
