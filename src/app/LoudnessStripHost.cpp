#include "app/LoudnessStripHost.h"

#include "audio/api/AudioEditor.h"
#include "result/FailureLog.h"
#include "settings/ZendarcSettings.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

LoudnessStripHost::LoudnessStripHost(QWidget* client, QRect area, QLabel& formatLine,
                                     LoudnessStripServices services)
    : QObject(client), area_(area), formatLine_(formatLine), services_(std::move(services)),
      strip_(new LoudnessStrip(client)) {
    strip_->setObjectName(QStringLiteral("Luidheid"));
    strip_->setLimits(services_.targetLufs, services_.truePeakLimitDbtp);
    strip_->clearSeries(QStringLiteral("geen opname geladen"));
    AudioEditor& editor = services_.editor;
    connect(&editor, &AudioEditor::VisibleRangeChanged, strip_,
            [this, &editor] { strip_->setView(editor.visibleStart(), editor.visibleEnd()); });
    // After the loader has put the description there.
    connect(&editor, &AudioEditor::FormatDescriptionChanged, this,
            &LoudnessStripHost::updateFormatLine, Qt::QueuedConnection);
    placeWidgets();
}

void LoudnessStripHost::addMenuItem(QMenu& menu) {
    action_ = menu.addAction(QStringLiteral("Luidheid tonen"));
    action_->setObjectName(QStringLiteral("mnuLuidheid"));
    action_->setCheckable(true);
    action_->setChecked(shown_);
    connect(action_, &QAction::triggered, this, &LoudnessStripHost::toggled);
}

void LoudnessStripHost::setShown(bool shown) {
    shown_ = shown;
    if (action_)
        action_->setChecked(shown);
    placeWidgets();
}

void LoudnessStripHost::toggled(bool on) {
    if (const zendarc::Result<void> saved =
            ZendarcSettings::writeShowLoudness(services_.settingsFile, on);
        !saved)
        services_.messages.show(
            strip_->window(),
            QStringLiteral("De instelling \"Luidheid tonen\" kon niet bewaard "
                           "worden in %1: %2")
                .arg(services_.settingsFile, zendarc::reportFailure(saved.failure())),
            QStringLiteral("Instellingen"), MessageIcon::Exclamation);
    setShown(on);
}

void LoudnessStripHost::placeWidgets() {
    QWidget* view = services_.editor.view();
    const int viewHeight = shown_ ? area_.height() - StripHeight - 2 : area_.height();
    if (view)
        view->setGeometry(area_.x(), area_.y(), area_.width(), viewHeight);
    strip_->setGeometry(area_.x(), area_.y() + viewHeight + 2, area_.width(), StripHeight);
    strip_->setVisible(shown_);
}

void LoudnessStripHost::recordingLoaded(const QString& path) {
    loadedPath_ = path;
    LoudnessSeries series =
        services_.recordingLoudness ? services_.recordingLoudness(path) : LoudnessSeries{};
    // A span of several files lays them on one axis of its own; the strip then gives the
    // figures of the recording under the cursor without its curve.
    if (services_.editor.spanStart().isValid()) {
        series.shortTermLufs.clear();
        series.truePeakDbtp.clear();
    }
    show(series);
}

void LoudnessStripHost::deliver(const QString& path, const LoudnessSeries& series) {
    if (path == loadedPath_)
        show(series);
}

void LoudnessStripHost::show(const LoudnessSeries& series) {
    figures_ = series.figures;
    hourFigures_ = series.hourFigures;
    if (series.figures.isEmpty())
        strip_->clearSeries(series.notice.isEmpty() ? QStringLiteral("nog niet gemeten")
                                                    : series.notice);
    else
        strip_->setSeries(series, services_.editor.sampleRate());
    strip_->setView(services_.editor.visibleStart(), services_.editor.visibleEnd());
    updateFormatLine();
}

void LoudnessStripHost::updateFormatLine() {
    const QString format = services_.editor.FormatDescription();
    if (loadedPath_.isEmpty() || format.isEmpty())
        return;
    QString line = format;
    if (!figures_.isEmpty() && !line.contains(figures_))
        line += QStringLiteral(" \u2014 ") + figures_;
    formatLine_.setText(line);
    QString tip = QStringLiteral("Opname: ") +
                  (figures_.isEmpty() ? QStringLiteral("luidheid nog niet gemeten") : figures_);
    if (!hourFigures_.isEmpty())
        tip += QStringLiteral("\nUur: ") + hourFigures_;
    formatLine_.setToolTip(tip);
}
