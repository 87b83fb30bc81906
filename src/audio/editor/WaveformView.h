// The waveform view: each channel in its own lane, yellow on black, the selection, the
// cursor and the play position, a time ruler above and an information line below, and a
// scroll bar when zoomed in. It draws from a PeakStore and never waits for decoding.
// Positions are sample frames of the loaded file.
#pragma once

#include "audio/api/AudioMark.h"
#include "audio/editor/WaveformColumns.h"

#include <QDateTime>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class QScrollBar;

namespace audio {
class PeakStore;
struct FrameAxis;
class WaveformRuler;
} // namespace audio

class WaveformView : public QWidget {
    Q_OBJECT
public:
    // How the ruler (element A) and the information line (element B) show positions.
    enum TimeMode { Hidden = 0, Frames = 1, Clock = 2, ClockAndFrames = 3 };
    // Amplitude scale of the lanes.
    enum Scale { Linear = 0, Decibels = 1 };

    static constexpr qint64 MinimumSpan = 256;

    explicit WaveformView(QWidget* parent = nullptr);
    ~WaveformView() override;

    void setSource(std::shared_ptr<const audio::PeakStore> peaks, qint64 frames, int sampleRate,
                   int channels);
    void clear();
    // A span of clock time is shown: positions read as the time of day from start (the
    // information line adds the date), the stretches in gaps are drawn as silence without a
    // recording, and a thin mark stands at each boundary between parts. setSource ends it.
    void setSpanMarks(const QDateTime& start, std::vector<qint64> boundaries,
                      std::vector<std::pair<qint64, qint64>> gaps);
    QDateTime clockStart() const { return clockStart_; }
    // The marks drawn over the lanes and on the ruler, on the frames of what is shown.
    void setMarks(std::vector<AudioMark> marks);
    const std::vector<AudioMark>& marks() const { return marks_; }
    // The mark under an x coordinate of the view, the shortest when several are; -1: none.
    int markAt(int x) const;

    // The length became known or changed; a view of the whole file keeps showing all of it.
    void setFrameCount(qint64 frames);
    qint64 frameCount() const { return frames_; }

    // start == end leaves nothing selected and puts the cursor there.
    void setSelection(qint64 start, qint64 end);
    qint64 selectionStart() const { return selectionStart_; }
    qint64 selectionEnd() const { return selectionEnd_; }
    bool hasSelection() const { return selectionEnd_ > selectionStart_; }
    qint64 cursor() const { return selectionStart_; }

    // -1 hides the play position.
    void setPlayPosition(qint64 frame);
    qint64 playPosition() const { return playPosition_; }

    qint64 viewStart() const { return viewStart_; }
    qint64 viewEnd() const { return viewEnd_; }
    void setViewRange(qint64 start, qint64 end);
    void zoomIn();
    void zoomOut();
    void zoomFull();

    // Samples of the frames from start on (interleaved), for drawing when zoomed in
    // further than the peaks resolve.
    void setDetail(qint64 start, std::vector<std::int16_t> samples);
    bool hasDetailFor(qint64 start, qint64 end) const;

    void setRulerMode(int mode);
    void setInfoMode(int mode);
    void setScale(Scale scale);
    Scale scale() const { return scale_; }

    // The frame under an x coordinate of the view.
    qint64 frameAt(int x) const;
    // The x coordinate of a frame (may lie outside the view).
    double xOf(qint64 frame) const;
    QRect waveArea() const;
    QRect rulerArea() const;
    QRect infoArea() const;

    // Text of a position in a time mode, as the ruler shows it; the time of day in a span.
    QString positionText(qint64 frame, int mode) const;
    // The information line's text, as it stands now.
    QString infoText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user changed the selection or the cursor.
    void selectionChanged();
    // The user asked to switch the view (double click on the ruler or the information line).
    void viewToggleRequested();
    // The view is zoomed in beyond the peaks and would like these frames' samples.
    void detailWanted(qint64 start, qint64 end);
    // The frames shown changed: zoomed, scrolled or another source.
    void viewRangeChanged();
    void markActivated(int index);
    void markMenuRequested(int index, QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The tooltip of a mark is its note; elsewhere the view's own.
    bool event(QEvent* event) override;
    // Left and right move the cursor by a hundredth of the view, Home and End to the ends;
    // with shift they move the far end of the selection instead.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintRuler(class QPainter& painter);
    void paintWave(class QPainter& painter);
    void paintInfo(class QPainter& painter);
    void paintMarks(class QPainter& painter);
    void updateScrollBar();
    void updateAccessibleDescription();
    audio::FrameAxis axis() const;
    audio::WaveformRuler ruler() const;

    std::shared_ptr<const audio::PeakStore> peaks_;
    QDateTime clockStart_;
    std::vector<qint64> boundaries_;
    std::vector<std::pair<qint64, qint64>> gaps_;
    std::vector<AudioMark> marks_;
    QScrollBar* scrollBar_ = nullptr;
    qint64 frames_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    qint64 selectionStart_ = 0;
    qint64 selectionEnd_ = 0;
    qint64 anchor_ = 0;
    bool dragging_ = false;
    qint64 playPosition_ = -1;
    qint64 viewStart_ = 0;
    qint64 viewEnd_ = 0;
    int rulerMode_ = Clock;
    int infoMode_ = ClockAndFrames;
    Scale scale_ = Linear;
    qint64 scrollUnit_ = 1;
    audio::WaveformColumns columns_;
};
