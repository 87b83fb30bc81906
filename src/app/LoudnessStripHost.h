// The loudness of the loaded recording in the main window: the strip under the waveform view
// (following its zoom and scroll), the figures after the format line, and the menu item
// "Luidheid tonen" that shows or hides the strip and keeps the choice in the settings file.
#pragma once

#include "ui/LoudnessStrip.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class AudioEditor;
class MessageService;
class QAction;
class QLabel;
class QMenu;

struct LoudnessStripServices {
    AudioEditor& editor;
    MessageService& messages;
    QString settingsFile;
    // The loudness of the recording at the path; its notice says why when it has no figures.
    std::function<LoudnessSeries(const QString& recordingPath)> recordingLoudness;
    double targetLufs = -23.0;
    double truePeakLimitDbtp = -1.0;
};

class LoudnessStripHost : public QObject {
    Q_OBJECT
public:
    static constexpr int StripHeight = 44;

    // area: where the waveform view and the strip share the window; formatLine gets the
    // figures after the editor's format description.
    LoudnessStripHost(QWidget* client, QRect area, QLabel& formatLine,
                      LoudnessStripServices services);

    void addMenuItem(QMenu& menu);
    void setShown(bool shown);
    bool shown() const { return shown_; }
    LoudnessStrip& strip() { return *strip_; }

    // A recording was loaded: its figures from the services.
    void recordingLoaded(const QString& path);
    // Figures that became known later (a measurement in the background) for the recording at
    // path; dropped when another is loaded by then.
    void deliver(const QString& path, const LoudnessSeries& series);

private:
    void show(const LoudnessSeries& series);
    void placeWidgets();
    void updateFormatLine();
    void toggled(bool on);

    QRect area_;
    QLabel& formatLine_;
    LoudnessStripServices services_;
    LoudnessStrip* strip_ = nullptr;
    QAction* action_ = nullptr;
    bool shown_ = true;
    QString loadedPath_;
    QString figures_;
    QString hourFigures_;
};
