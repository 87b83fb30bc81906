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
    QWidget* view() override { return m_view.get(); }
    bool LoadFile(const QString& path) override {
        m_calls.append(QStringLiteral("LoadFile ") + path);
        if (m_onLoad)
            m_onLoad(path);
        m_description = QStringLiteral("format of ") + QFileInfo(path).fileName();
        return true;
    }
    void Play(int mode) override { m_calls.append(QStringLiteral("Play %1").arg(mode)); }
    void Stop() override { m_calls.append(QStringLiteral("Stop")); }
    void ZoomIn() override { m_calls.append(QStringLiteral("ZoomIn")); }
    void ZoomOut() override { m_calls.append(QStringLiteral("ZoomOut")); }
    void ZoomFull() override { m_calls.append(QStringLiteral("ZoomFull")); }
    zendarc::Result<void> SaveSelectionAs(const QString& path, bool, int) override {
        m_calls.append(QStringLiteral("SaveSelectionAs ") + path);
        return {};
    }
    int ViewState() const override { return m_viewState; }
    void setViewState(int state) override { m_viewState = state; }
    int DisplayElementAMode() const override { return m_modeA; }
    void setDisplayElementAMode(int mode) override {
        m_calls.append(QStringLiteral("DisplayElementA %1").arg(mode));
        m_modeA = mode;
    }
    int DisplayElementBMode() const override { return m_modeB; }
    void setDisplayElementBMode(int mode) override {
        m_calls.append(QStringLiteral("DisplayElementB %1").arg(mode));
        m_modeB = mode;
    }
    QString FormatDescription() const override { return m_description; }
    qint64 Position() const override { return m_position; }
    qint64 ToDisplayTime(qint64 position) const override { return position * 1000 / 44100; }
    void setSelection(qint64 startFrame, qint64 endFrame) override {
        m_calls.append(QStringLiteral("setSelection %1 %2").arg(startFrame).arg(endFrame));
    }

    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    void onLoad(std::function<void(const QString&)> handler) { m_onLoad = std::move(handler); }
    void setPosition(qint64 position) { m_position = position; }
    // Plays the end of the background read: the description takes its final text.
    void finishReading(const QString& finalDescription) {
        m_description = finalDescription;
        Q_EMIT FormatDescriptionChanged();
    }

private:
    std::unique_ptr<QWidget> m_view = std::make_unique<QWidget>();
    QStringList m_calls;
    std::function<void(const QString&)> m_onLoad;
    QString m_description;
    int m_viewState = 0;
    int m_modeA = 0;
    int m_modeB = 0;
    qint64 m_position = 0;
};
