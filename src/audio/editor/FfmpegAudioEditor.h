// The audio editor on FFmpeg: opens a file, describes its format, and (as it grows) draws
// the waveform, plays and saves the selection. All calls on the user-interface thread.
#pragma once

#include "AudioEditor.h"

#include <QWidget>
#include <memory>

namespace audio {
class AudioDecoder;
}

class FfmpegAudioEditor : public AudioEditor {
    Q_OBJECT
public:
    explicit FfmpegAudioEditor(QObject* parent = nullptr);
    ~FfmpegAudioEditor() override;

    QWidget* view() override;
    bool LoadFile(const QString& path) override;
    void Play(int mode) override;
    void Stop() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomFull() override;
    SaveResult SaveSelectionAs(const QString& path, bool asPcm16, int format) override;
    int ViewState() const override;
    void setViewState(int state) override;
    int DisplayElementAMode() const override;
    void setDisplayElementAMode(int mode) override;
    int DisplayElementBMode() const override;
    void setDisplayElementBMode(int mode) override;
    QString FormatDescription() const override;
    qint64 Position() const override;
    qint64 ToDisplayTime(qint64 position) const override;

    qint64 frameCount() const { return frames_; }
    int sampleRate() const { return sampleRate_; }

private:
    std::unique_ptr<QWidget> view_;
    QString description_;
    qint64 frames_ = 0;
    int sampleRate_ = 0;
    int viewState_ = 0;
    int displayElementAMode_ = 0;
    int displayElementBMode_ = 0;
};
