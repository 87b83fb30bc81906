// An audio editor for tests that only records what it is asked, in order, so tests can check
// the order of the calls and what the window showed at the moment of each.
#pragma once

#include "audio/api/AudioEditor.h"

#include <QFileInfo>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class RecordingAudioEditor : public AudioEditor {
public:
    QWidget* view() override { return view_.get(); }
    bool LoadFile(const QString& path) override {
        calls_.append(QStringLiteral("LoadFile ") + path);
        if (onLoad_)
            onLoad_(path);
        description_ = QStringLiteral("format of ") + QFileInfo(path).fileName();
        return true;
    }
    void Play(int mode) override { calls_.append(QStringLiteral("Play %1").arg(mode)); }
    void Stop() override { calls_.append(QStringLiteral("Stop")); }
    void ZoomIn() override { calls_.append(QStringLiteral("ZoomIn")); }
    void ZoomOut() override { calls_.append(QStringLiteral("ZoomOut")); }
    void ZoomFull() override { calls_.append(QStringLiteral("ZoomFull")); }
    zendarc::Result<void> SaveSelectionAs(const QString& path, bool, int) override {
        calls_.append(QStringLiteral("SaveSelectionAs ") + path);
        return {};
    }
    int ViewState() const override { return viewState_; }
    void setViewState(int state) override { viewState_ = state; }
    int DisplayElementAMode() const override { return modeA_; }
    void setDisplayElementAMode(int mode) override {
        calls_.append(QStringLiteral("DisplayElementA %1").arg(mode));
        modeA_ = mode;
    }
    int DisplayElementBMode() const override { return modeB_; }
    void setDisplayElementBMode(int mode) override {
        calls_.append(QStringLiteral("DisplayElementB %1").arg(mode));
        modeB_ = mode;
    }
    QString FormatDescription() const override { return description_; }
    qint64 Position() const override { return position_; }
    qint64 ToDisplayTime(qint64 position) const override { return position * 1000 / 44100; }
    void setSelection(qint64 startFrame, qint64 endFrame) override {
        calls_.append(QStringLiteral("setSelection %1 %2").arg(startFrame).arg(endFrame));
    }

    const QStringList& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void onLoad(std::function<void(const QString&)> handler) { onLoad_ = std::move(handler); }
    void setPosition(qint64 position) { position_ = position; }
    // Plays the end of the background read: the description takes its final text.
    void finishReading(const QString& finalDescription) {
        description_ = finalDescription;
        Q_EMIT FormatDescriptionChanged();
    }

private:
    std::unique_ptr<QWidget> view_ = std::make_unique<QWidget>();
    QStringList calls_;
    std::function<void(const QString&)> onLoad_;
    QString description_;
    int viewState_ = 0;
    int modeA_ = 0;
    int modeB_ = 0;
    qint64 position_ = 0;
};
