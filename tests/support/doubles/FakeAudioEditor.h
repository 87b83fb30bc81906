// An audio editor that plays no sound: it remembers every SaveSelectionAs call and answers
// with the result a test sets.
#pragma once

#include "audio/api/AudioEditor.h"

#include <QList>
#include <QWidget>

struct SaveSelectionCall {
    QString path;
    bool asPcm16 = false;
    int format = 0;
};

class FakeAudioEditor : public AudioEditor {
public:
    QList<SaveSelectionCall> saveCalls;
    zendarc::Result<void> nextSaveResult;

    QWidget* view() override { return &view_; }
    bool LoadFile(const QString&) override { return true; }
    void Play(int) override {}
    void Stop() override {}
    void ZoomIn() override {}
    void ZoomOut() override {}
    void ZoomFull() override {}
    zendarc::Result<void> SaveSelectionAs(const QString& path, bool asPcm16, int format) override {
        saveCalls.append({path, asPcm16, format});
        return nextSaveResult;
    }
    int ViewState() const override { return 0; }
    void setViewState(int) override {}
    int DisplayElementAMode() const override { return 0; }
    void setDisplayElementAMode(int) override {}
    int DisplayElementBMode() const override { return 0; }
    void setDisplayElementBMode(int) override {}
    QString FormatDescription() const override { return {}; }
    qint64 Position() const override { return 0; }
    qint64 ToDisplayTime(qint64 position) const override { return position; }

private:
    QWidget view_;
};
